// The stairs and the castle: the outside (walls, gatehouse, towers lathed
// with a flared top, cone roofs with golden finials, flag poles), its glowing
// windows, the gate leaves, the road to the gate, and the ballroom inside.
// Castle models sit in the castle's space: origin at the middle of the gate
// on the hilltop, +z into the castle.
#include <cmath>

#include "content/finales/post_meshes.h"
#include "content/props/prop_parts.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace content {

using platform::Mesh;
using platform::MeshBuilder;
using platform::Quat;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kGold = Rgba::Hex(0xFFC83D);

constexpr float kWallHalfX = 7.0f;
constexpr float kWallHeight = 6.5f;
constexpr float kWallThick = 0.8f;

Rgba Shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

const Mesh& Tower() {
  // Unit tower: radius 1 at the foot, slightly narrower up to 0.9 of its
  // height, then a flared parapet ring.
  static const Mesh m = platform::MakeLathe({{1.08f, 0}, {1.0f, 0.12f}, {0.94f, 0.86f}, {1.14f, 0.9f}, {1.16f, 1.0f},
                                             {0.0f, 1.0f}},
                                            {.segments = 28, .creaseAngleDeg = 35});
  return m;
}

const Mesh& Roof() {
  // Unit cone roof with an overhanging flared eave, tip at y = 1.
  static const Mesh m = platform::MakeLathe({{0.0f, -0.02f}, {1.18f, -0.02f}, {1.2f, 0.0f}, {0.9f, 0.14f},
                                             {0.45f, 0.55f}, {0.0f, 1.0f}},
                                            {.segments = 28, .creaseAngleDeg = 50});
  return m;
}

const Mesh& Column() {
  static const Mesh m = platform::MakeLathe({{0.0f, 0.0f}, {0.42f, 0.0f}, {0.42f, 0.18f}, {0.32f, 0.26f},
                                             {0.26f, 0.34f}, {0.24f, 0.9f}, {0.3f, 0.95f}, {0.4f, 1.0f},
                                             {0.0f, 1.0f}},
                                            {.segments = 20, .creaseAngleDeg = 35});
  return m;
}

// A round tower with its roof and finial; the flag pole on top is `poleTop`
// high (returned through the caller's plan of flag positions).
void RoundTower(MeshBuilder& b, Vec3 foot, float radius, float height, float roofHeight, const CastlePlan& plan) {
  b.Append(Tower(), parts::Place(foot, {radius, height, radius}), plan.walls);
  // A band of trim under the parapet and a few arrow slits' frames.
  parts::Part(b, parts::Cylinder(), foot + Vec3(0, height * 0.6f, 0), {radius * 0.985f, 0.22f, radius * 0.985f},
              plan.trim);
  for (int i = 0; i < 10; ++i) {
    const float a = i * 36.0f * 0.0174533f;
    const Vec3 d{std::cos(a), 0, std::sin(a)};
    parts::Part(b, parts::Box(), foot + d * (radius * 1.13f) + Vec3(0, height * 1.02f, 0), {0.32f, 0.32f, 0.32f},
                plan.walls, platform::AngleAxis(-i * 36.0f, platform::axis::Up));
  }
  b.Append(Roof(), parts::Place(foot + Vec3(0, height * 1.0f, 0), {radius * 1.3f, roofHeight, radius * 1.3f}),
           plan.roof);
  parts::Part(b, parts::Sphere(), foot + Vec3(0, height + roofHeight + 0.08f, 0), Vec3(0.18f), kGold);
  parts::Part(b, parts::Cylinder(), foot + Vec3(0, height + roofHeight + 0.7f, 0), {0.035f, 1.2f, 0.035f}, kWhite);
}

// A wall slab along x or z with crenellations on top.
void Wall(MeshBuilder& b, Vec3 centre, Vec3 size, const CastlePlan& plan, bool battlements = true) {
  parts::Part(b, parts::Box(), centre, size, plan.walls);
  // Stone course near the foot and a trim band under the battlements.
  parts::Part(b, parts::Box(), centre + Vec3(0, -size.y * 0.5f + 0.3f, 0), size + Vec3(0.08f, -size.y + 0.6f, 0.08f),
              plan.stone);
  parts::Part(b, parts::Box(), centre + Vec3(0, size.y * 0.5f - 0.25f, 0), size + Vec3(0.1f, -size.y + 0.2f, 0.1f),
              plan.trim);
  if (!battlements) return;
  const bool alongX = size.x > size.z;
  const float length = alongX ? size.x : size.z;
  const int n = static_cast<int>(length / 0.9f);
  for (int i = 0; i < n; i += 2) {
    const float u = -length * 0.5f + (i + 0.5f) * (length / n);
    const Vec3 offset = alongX ? Vec3(u, 0, 0) : Vec3(0, 0, u);
    parts::Part(b, parts::Box(), centre + offset + Vec3(0, size.y * 0.5f + 0.25f, 0),
                alongX ? Vec3(length / n, 0.5f, size.z) : Vec3(size.x, 0.5f, length / n), plan.walls);
  }
}

}  // namespace

Mesh MakeStairs(int stairs, float rise, float tread, float width) {
  MeshBuilder b;
  const Rgba stone = Rgba::Hex(0xF3EEF8), edge = Rgba::Hex(0xFFD9E8);
  for (int i = 0; i < stairs; ++i) {
    const float top = (i + 1) * rise;
    const float z0 = (i + 0.5f) * tread;
    const float depth = (stairs - i) * tread + 0.3f;  // each stair runs on under the ones above
    parts::Part(b, parts::Box(), {0, (top - 1.0f) * 0.5f, z0 + depth * 0.5f}, {width, top + 1.0f, depth}, stone);
    parts::Part(b, parts::Box(), {0, top - 0.02f, z0 + 0.06f}, {width + 0.02f, 0.05f, 0.12f}, edge);
    // A red runner up the middle.
    parts::Part(b, parts::Box(), {0, top + 0.005f, z0 + tread * 0.5f}, {1.2f, 0.02f, tread + 0.01f},
                Rgba::Hex(0xD8334A));
    parts::Part(b, parts::Box(), {0, top - rise * 0.5f, z0 - 0.005f}, {1.2f, rise, 0.02f}, Rgba::Hex(0xC02A40));
  }
  // Balustrades: white posts with golden knobs at every other stair, and a rail.
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * (width * 0.5f + 0.12f);
    for (int i = 0; i < stairs; i += 2) {
      const float top = (i + 1) * rise;
      parts::Part(b, parts::Box(), {x, top * 0.5f + 0.3f, (i + 1.0f) * tread}, {0.22f, top + 0.6f + 0.5f, 0.22f}, kWhite);
      parts::Part(b, parts::Sphere(), {x, top + 1.15f, (i + 1.0f) * tread}, Vec3(0.14f), kGold);
    }
    const float run = stairs * tread, climb = stairs * rise;
    const float angle = std::atan2(climb, run) * 57.29578f;
    parts::Part(b, parts::Box(), {x, climb * 0.5f + 1.0f, run * 0.5f + tread * 0.5f},
                {0.16f, 0.12f, std::sqrt(run * run + climb * climb) + 0.3f}, kWhite,
                platform::AngleAxis(-angle, platform::axis::Right));
  }
  return b.Build("stairs");
}

// The front round the gate stands forward of the hall's own front wall
// (which ends at z = -0.2), so the hall's inside keeps its pink wall and the
// outside keeps this one: the one wall never shows through the other.
constexpr float kFrontZ = -0.2f - kWallThick * 0.5f;

Mesh MakeCastleFront(const CastlePlan& plan) {
  MeshBuilder b;
  const float gw = plan.gateHalfWidthM, gh = plan.gateHeightM;
  // Front wall in three pieces round the gate opening.
  const float sideW = kWallHalfX - gw;
  Wall(b, {-(gw + sideW * 0.5f), kWallHeight * 0.5f, kFrontZ}, {sideW, kWallHeight, kWallThick}, plan);
  Wall(b, {gw + sideW * 0.5f, kWallHeight * 0.5f, kFrontZ}, {sideW, kWallHeight, kWallThick}, plan);
  parts::Part(b, parts::Box(), {0, (kWallHeight + gh) * 0.5f, kFrontZ}, {2 * gw + 0.02f, kWallHeight - gh, kWallThick},
              plan.walls);
  // Arched gate surround and a keystone.
  const Mesh arch = platform::MakeExtrusion(platform::Shape2D(platform::ArchOutline(2 * gw + 0.7f, gh + 0.55f, 0.35f)),
                                            0.3f);
  const float face = kFrontZ - kWallThick * 0.5f;
  b.Append(arch, parts::Place({0, 0, face - 0.1f}, Vec3(1)), plan.trim);
  parts::Part(b, parts::Box(), {0, gh + 0.45f, face - 0.2f}, {0.5f, 0.6f, 0.2f}, kGold);
  for (int side = -1; side <= 1; side += 2) {
    // The gatehouse turrets.
    RoundTower(b, {side * (gw + 1.0f), 0, kFrontZ - 0.7f}, 0.85f, 7.6f, 3.0f, plan);
    // Banners either side of the gate: roof colour with a golden heart.
    parts::Part(b, parts::Box(), {side * 4.6f, 3.6f, face - 0.05f}, {1.1f, 2.6f, 0.06f}, plan.roof);
    parts::Part(b, parts::Box(), {side * 4.6f, 4.95f, face - 0.08f}, {1.3f, 0.12f, 0.12f}, kGold);
    const Mesh heart = platform::MakeExtrusion(platform::Shape2D(platform::HeartOutline(0.6f)), 0.05f);
    b.Append(heart, parts::Place({side * 4.6f, 3.9f, face - 0.1f}, Vec3(1)), kGold);
    // Rose bushes at the foot of the wall.
    for (int k = 0; k < 3; ++k) {
      const Vec3 at{side * (2.9f + k * 1.3f), 0.35f, face - 0.5f};
      parts::Part(b, parts::Sphere(), at, {0.6f, 0.5f, 0.45f}, Rgba::Hex(0x3E9B47));
      for (int f = 0; f < 3; ++f)
        parts::Part(b, parts::LowSphere(), at + Vec3(-0.3f + f * 0.3f, 0.3f, -0.3f), Vec3(0.12f),
                    f == 1 ? kWhite : Rgba::Hex(0xFF4F8F));
    }
  }
  return b.Build("castle front");
}

Mesh MakeCastleOutside(const CastlePlan& plan) {
  MeshBuilder b;
  const float back = plan.hallDepthM + 0.8f;
  // Side and back walls.
  for (int side = -1; side <= 1; side += 2)
    Wall(b, {side * kWallHalfX, kWallHeight * 0.5f, back * 0.5f}, {kWallThick, kWallHeight, back}, plan);
  Wall(b, {0, kWallHeight * 0.5f, back}, {2 * kWallHalfX, kWallHeight, kWallThick}, plan);
  // Roof over the hall so nothing shows inside from above.
  parts::Part(b, parts::Box(), {0, kWallHeight - 0.4f, back * 0.5f}, {2 * kWallHalfX - 0.2f, 0.2f, back - 0.2f},
              plan.stone);
  // The keep: a big block behind the front wall, a great tower in its middle.
  Wall(b, {0, 5.0f, back * 0.58f}, {7.5f, 10.0f, 6.5f}, plan);
  RoundTower(b, {0, 0, back * 0.58f}, 2.3f, 13.0f, 6.0f, plan);
  // Corner towers.
  for (int side = -1; side <= 1; side += 2) {
    RoundTower(b, {side * (kWallHalfX + 0.3f), 0, 0}, 1.6f, 9.0f, 4.5f, plan);
    RoundTower(b, {side * (kWallHalfX + 0.3f), 0, back}, 1.6f, 9.0f, 4.5f, plan);
    RoundTower(b, {side * 3.8f, 0, back * 0.58f + 3.2f}, 1.1f, 11.0f, 3.8f, plan);
  }
  return b.Build("castle outside");
}

Mesh MakeCastleWindows(const CastlePlan& plan) {
  MeshBuilder b;
  const float back = plan.hallDepthM + 0.8f;
  const Rgba glass = Rgba::Hex(0xFFE9A8);
  auto window = [&](Vec3 at, float facingDeg, float w, float h) {
    const Quat q = platform::AngleAxis(facingDeg, platform::axis::Up);
    parts::Part(b, parts::RoundBox(), at, {w, h, 0.12f}, glass, q);
  };
  // Front wall either side of the gate, high up.
  for (int side = -1; side <= 1; side += 2) {
    window({side * 2.9f, 5.2f, kFrontZ - kWallThick * 0.5f - 0.03f}, 0, 0.5f, 0.8f);
    window({side * 6.0f, 5.2f, kFrontZ - kWallThick * 0.5f - 0.03f}, 0, 0.5f, 0.8f);
    // Corner towers, towards the road.
    for (float y : {4.0f, 6.6f}) window({side * (kWallHalfX + 0.3f), y, -1.55f}, 0, 0.36f, 0.7f);
    window({side * (plan.gateHalfWidthM + 1.0f), 5.6f, kFrontZ - 0.7f - 0.82f}, 0, 0.28f, 0.55f);
    window({side * 3.8f, 8.6f, back * 0.58f + 3.2f - 1.08f}, 0, 0.36f, 0.7f);
  }
  // The keep and its great tower.
  for (float x : {-2.6f, 2.6f}) window({x, 8.2f, back * 0.58f - 3.28f}, 0, 0.6f, 1.0f);
  for (float y : {10.6f, 12.0f}) window({0, y, back * 0.58f - 2.25f}, 0, 0.5f, 0.9f);
  return b.Build("castle windows");
}

Mesh MakeCastleFlag(Rgba colour) {
  MeshBuilder b;
  // The node turns its x axis upright: x runs up the pole, y out from it.
  const std::vector<Vec2> pennant = {{0.0f, 0.0f}, {0.62f, 0.0f}, {0.36f, 1.05f}};
  const Mesh cloth = platform::MakeExtrusion(platform::Shape2D(pennant), 0.03f);
  b.Append(cloth, parts::Place({0, 0.03f, 0}, Vec3(1)), colour);
  b.Append(platform::MakeExtrusion(platform::Shape2D(std::vector<Vec2>{{0.22f, 0.18f}, {0.4f, 0.18f}, {0.3f, 0.5f}}),
                                   0.04f),
           parts::Place({0, 0.03f, 0}, Vec3(1)), kWhite);
  return b.Build("castle flag");
}

Mesh MakeCastleGateLeaf(const CastlePlan& plan) {
  MeshBuilder b;
  const float w = plan.gateHalfWidthM, h = plan.gateHeightM;
  const Rgba wood = Rgba::Hex(0x9A5E34), dark = Rgba::Hex(0x6B3F22);
  const int planks = 5;
  for (int i = 0; i < planks; ++i) {
    const float x = (i + 0.5f) * (w / planks);
    parts::Part(b, parts::Box(), {x, h * 0.5f, 0}, {w / planks - 0.02f, h, 0.14f}, i % 2 ? wood : Shade(wood, 0.9f));
  }
  // Iron bands with golden studs, a ring handle at the meeting edge.
  for (float y : {0.6f, h * 0.5f, h - 0.6f}) {
    parts::Part(b, parts::Box(), {w * 0.5f, y, -0.09f}, {w, 0.14f, 0.04f}, dark);
    for (int i = 0; i < 4; ++i) parts::Part(b, parts::LowSphere(), {0.2f + i * (w - 0.4f) / 3, y, -0.12f}, Vec3(0.05f), kGold);
  }
  parts::Part(b, parts::Torus(0.15f), {w - 0.3f, h * 0.45f, -0.14f}, Vec3(0.13f), kGold,
              platform::AngleAxis(90, platform::axis::Right));
  (void)plan;
  return b.Build("castle gate leaf");
}

Mesh MakeCastleRoad(const CastlePlan& plan, float lengthM) {
  MeshBuilder b;
  // Flagstones in two tones with a golden edge, from the stairs to the gate.
  const float half = plan.gateHalfWidthM;
  for (int i = 0; i * 0.75f < lengthM; ++i)
    for (int j = 0; j < 4; ++j) {
      const float x = -half + (j + 0.5f) * (2 * half / 4);
      const Rgba c = (i + j) % 2 ? Rgba::Hex(0xF6E7F0) : Rgba::Hex(0xE9D6EE);
      parts::Part(b, parts::Box(), {x, 0.03f, -lengthM + (i + 0.5f) * 0.75f}, {2 * half / 4 - 0.04f, 0.06f, 0.71f}, c);
    }
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Box(), {side * (half + 0.06f), 0.04f, -lengthM * 0.5f}, {0.12f, 0.08f, lengthM}, kGold);
  return b.Build("castle road");
}

Mesh MakeHall(const CastlePlan& plan) {
  MeshBuilder b;
  const float hx = plan.hallHalfWidthM, depth = plan.hallDepthM, height = plan.hallHeightM;
  const Rgba tileA = Rgba::Hex(0xFFF3E2), tileB = Rgba::Hex(0xE58DB8);
  const Rgba wall = Rgba::Hex(0xF0B9D6), pilaster = Rgba::Hex(0xFFFFFF), carpet = Rgba::Hex(0xD8334A);
  // Chequered floor.
  for (int i = 0; i < static_cast<int>(2 * hx); ++i)
    for (int j = 0; j < static_cast<int>(depth); ++j)
      parts::Part(b, parts::Box(), {-hx + i + 0.5f, -0.05f, j + 0.5f}, {1.0f, 0.1f, 1.0f}, (i + j) % 2 ? tileA : tileB);
  // The red carpet from the gate to the throne, edged in gold.
  parts::Part(b, parts::Box(), {0, 0.012f, depth * 0.5f - 0.5f}, {2.0f, 0.02f, depth - 1.0f}, carpet);
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Box(), {side * 1.02f, 0.014f, depth * 0.5f - 0.5f}, {0.1f, 0.02f, depth - 1.0f}, kGold);
  // Walls: front (round the gate), sides and back, with pilasters and a gold band.
  const float gw = plan.gateHalfWidthM, gh = plan.gateHeightM;
  const float sideW = hx - gw;
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Box(), {side * (gw + sideW * 0.5f), height * 0.5f, -0.1f}, {sideW, height, 0.2f}, wall);
  parts::Part(b, parts::Box(), {0, (height + gh) * 0.5f, -0.1f}, {2 * gw, height - gh, 0.2f}, wall);
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Box(), {side * (hx + 0.1f), height * 0.5f, depth * 0.5f}, {0.2f, height, depth + 0.4f}, wall);
  parts::Part(b, parts::Box(), {0, height * 0.5f, depth + 0.1f}, {2 * hx + 0.4f, height, 0.2f}, wall);
  parts::Part(b, parts::Box(), {0, height + 0.1f, depth * 0.5f}, {2 * hx + 0.4f, 0.2f, depth + 0.4f},
              Rgba::Hex(0xFFF0F6));
  for (int side = -1; side <= 1; side += 2) {
    for (float z = 1.0f; z < depth; z += 2.5f)
      parts::Part(b, parts::Box(), {side * (hx - 0.05f), height * 0.5f, z}, {0.2f, height, 0.5f}, pilaster);
    parts::Part(b, parts::Box(), {side * (hx - 0.08f), 2.6f, depth * 0.5f}, {0.1f, 0.16f, depth}, kGold);
    parts::Part(b, parts::Box(), {side * (hx - 0.08f), height - 0.3f, depth * 0.5f}, {0.12f, 0.24f, depth}, kGold);
  }
  parts::Part(b, parts::Box(), {0, 2.6f, depth - 0.02f}, {2 * hx, 0.16f, 0.1f}, kGold);
  parts::Part(b, parts::Box(), {0, 2.6f, 0.02f}, {2 * hx, 0.16f, 0.1f}, kGold);
  // Columns along the carpet.
  for (int side = -1; side <= 1; side += 2)
    for (float z = 2.0f; z < depth - 1; z += 3.0f)
      b.Append(Column(), parts::Place({side * 4.2f, 0, z}, {1.0f, height, 1.0f}), pilaster);
  // Throne on a dais at the back, curtains in the roof colour behind it.
  parts::Part(b, parts::Box(), {0, 0.15f, depth - 1.2f}, {4.0f, 0.3f, 2.0f}, Rgba::Hex(0xFFFFFF));
  parts::Part(b, parts::Box(), {0, 0.32f, depth - 1.2f}, {3.6f, 0.06f, 1.7f}, carpet);
  parts::Part(b, parts::RoundBox(), {0, 0.75f, depth - 1.0f}, {1.1f, 0.5f, 0.9f}, kGold);
  parts::Part(b, parts::RoundBox(), {0, 1.0f, depth - 1.0f}, {0.9f, 0.16f, 0.75f}, carpet);
  parts::Part(b, parts::RoundBox(), {0, 1.7f, depth - 0.6f}, {1.1f, 2.0f, 0.2f}, kGold);
  parts::Part(b, parts::RoundBox(), {0, 1.7f, depth - 0.68f}, {0.8f, 1.5f, 0.1f}, carpet);
  for (int side = -1; side <= 1; side += 2) {
    parts::Part(b, parts::Box(), {side * 2.6f, height * 0.45f, depth - 0.05f}, {1.6f, height * 0.9f, 0.1f}, plan.roof);
    parts::Part(b, parts::Box(), {side * 2.6f, height * 0.9f, depth - 0.1f}, {1.8f, 0.3f, 0.1f}, kGold);
    // Tall windows on the side walls (dark blue night sky) and banners.
    for (float z = 3.25f; z < depth - 1; z += 5.0f) {
      parts::Part(b, parts::Box(), {side * (hx - 0.02f), 4.4f, z}, {0.06f, 2.4f, 1.1f}, Rgba::Hex(0x6FA8FF));
      parts::Part(b, parts::Box(), {side * (hx - 0.04f), 4.4f, z}, {0.05f, 2.5f, 0.08f}, kWhite);
    }
  }
  // Chains of the chandeliers.
  for (float z : {4.0f, 9.5f})
    parts::Part(b, parts::Cylinder(), {0, height - 0.9f, z}, {0.03f, 1.8f, 0.03f}, kGold);
  return b.Build("hall");
}

Mesh MakeHallLights(const CastlePlan& plan) {
  MeshBuilder b;
  const Rgba flame = Rgba::Hex(0xFFE6A0);
  for (float z : {4.0f, 9.5f}) {
    const Vec3 c{0, plan.hallHeightM - 1.9f, z};
    parts::Part(b, parts::Torus(0.1f), c, {1.0f, 1.0f, 1.0f}, kGold);
    parts::Part(b, parts::Sphere(), c + Vec3(0, -0.25f, 0), {0.3f, 0.4f, 0.3f}, flame);
    for (int i = 0; i < 8; ++i) {
      const float a = i * 45.0f * 0.0174533f;
      const Vec3 p = c + Vec3(std::cos(a), 0.2f, std::sin(a));
      parts::Part(b, parts::Sphere(), p, {0.07f, 0.12f, 0.07f}, flame);
    }
  }
  // Wall lamps between the pilasters.
  for (int side = -1; side <= 1; side += 2)
    for (float z = 2.25f; z < plan.hallDepthM; z += 5.0f)
      parts::Part(b, parts::Sphere(), {side * (plan.hallHalfWidthM - 0.3f), 2.2f, z}, {0.14f, 0.2f, 0.14f}, flame);
  return b.Build("hall lights");
}

}  // namespace content
