#include "content/finales/post_meshes.h"

#include <cmath>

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
namespace prop = platform::prop;

namespace {

constexpr Rgba kWhite{1, 1, 1, 1};
constexpr Rgba kGold = Rgba::Hex(0xFFC83D);
constexpr Rgba kDarkWood = Rgba::Hex(0x6B4428);

std::shared_ptr<platform::Material> LitMaterial(const char* name, float rim, Rgba emissionColour, float emission) {
  auto m = platform::Material::Create(platform::shader::Lit, kWhite, name);
  m->SetFloat(prop::RimStrength, rim);
  m->SetColour(prop::EmissionColor, emissionColour);
  m->SetFloat(prop::Emission, emission);
  return m;
}

Quat Yaw(float degrees) { return platform::AngleAxis(degrees, platform::axis::Up); }
Quat FaceForward() { return platform::AngleAxis(90, platform::axis::Right); }  // a unit cylinder's axis onto z

// A striped guard booth facing +x: red and white boards, a pointed roof, a
// window with a sill and a little flag.
void Booth(MeshBuilder& b, Vec3 at, float facing, Rgba stripe) {
  const Quat q = Yaw(facing);
  auto place = [&](Vec3 local) { return at + q * local; };
  const float w = 1.5f, h = 2.5f;
  // Boards round the box, alternating colours; the front (+x) has a window.
  const int boards = 6;
  for (int side = 0; side < 4; ++side) {
    const Quat sq = q * Yaw(90.0f * side);
    for (int i = 0; i < boards; ++i) {
      const float u = (i + 0.5f) / boards * w - w * 0.5f;
      const Rgba c = (i % 2 == 0) ? stripe : kWhite;
      const Vec3 centre = at + sq * Vec3(u, h * 0.5f + 0.15f, w * 0.5f);
      parts::Part(b, parts::Box(), centre, {w / boards + 0.002f, h, 0.08f}, c, sq);
    }
  }
  parts::Part(b, parts::Box(), place({0, 0.1f, 0}), {w + 0.2f, 0.2f, w + 0.2f}, Rgba::Hex(0x8D8A99), q);
  // Window on the road side: dark glass in a white frame, a flower box below.
  parts::Part(b, parts::Box(), place({w * 0.5f + 0.05f, 1.65f, 0}), {0.06f, 0.8f, 0.9f}, kWhite, q);
  parts::Part(b, parts::Box(), place({w * 0.5f + 0.08f, 1.65f, 0}), {0.04f, 0.64f, 0.74f}, Rgba::Hex(0x2F4C7A), q);
  parts::Part(b, parts::RoundBox(), place({w * 0.5f + 0.18f, 1.2f, 0}), {0.25f, 0.2f, 1.0f}, Rgba::Hex(0x8A5A34), q);
  for (int i = 0; i < 4; ++i)
    parts::Part(b, parts::LowSphere(), place({w * 0.5f + 0.2f, 1.36f, -0.36f + i * 0.24f}), Vec3(0.1f),
                i % 2 ? Rgba::Hex(0xFF5FA2) : Rgba::Hex(0xFFD23F), q);
  // Roof: a flat eave and a four-sided point with a golden knob.
  parts::Part(b, parts::Box(), place({0, h + 0.3f, 0}), {w + 0.5f, 0.14f, w + 0.5f}, kWhite, q);
  const Mesh& pyramid = [] () -> const Mesh& {
    static const Mesh m = platform::MakeCone(1, 1, 4);
    return m;
  }();
  b.Append(pyramid, parts::Place(place({0, h + 0.95f, 0}), {w * 0.8f, 1.2f, w * 0.8f}, q * Yaw(45)), stripe);
  parts::Part(b, parts::Sphere(), place({0, h + 1.6f, 0}), Vec3(0.13f), kGold, q);
  // A pennant on a thin pole above it.
  parts::Part(b, parts::Cylinder(), place({0, h + 2.0f, 0}), {0.025f, 0.8f, 0.025f}, kWhite, q);
  parts::Part(b, parts::Box(), place({0.22f, h + 2.22f, 0}), {0.42f, 0.24f, 0.02f}, stripe, q);
}

// One gate arch: two posts banded in the set's colour with golden balls, a
// beam with a crest, and lanterns hanging on the posts' inner faces.
// The beam, the crest and the emblem's ropes all stand higher than the
// camera riding behind her (about 4.4 m up): as she walks through, the line
// from the camera to her sweeps every height between her chest and the
// camera, so anything spanning the way below that would hide her.
void Arch(MeshBuilder& b, float z, float half, Rgba colour) {
  const float postX = half + 0.28f;
  for (int side = -1; side <= 1; side += 2) {
    const float x = side * postX;
    parts::Part(b, parts::Box(), {x, 0.15f, z}, {0.75f, 0.3f, 0.75f}, Rgba::Hex(0xE9E4F2));
    parts::Part(b, parts::RoundBox(), {x, 1.45f + ARCH_RISE_M * 0.5f + 0.3f, z}, {0.5f, 3.2f + ARCH_RISE_M, 0.5f}, colour);
    for (float y : {0.7f, 1.6f + ARCH_RISE_M * 0.5f, 2.5f + ARCH_RISE_M}) parts::Part(b, parts::Box(), {x, y, z}, {0.54f, 0.14f, 0.54f}, kWhite);
    parts::Part(b, parts::Box(), {x, 3.42f + ARCH_RISE_M, z}, {0.64f, 0.16f, 0.64f}, kWhite);
    parts::Part(b, parts::Sphere(), {x, 3.72f + ARCH_RISE_M, z}, Vec3(0.26f), kGold);
    // Lantern bracket towards the road.
    parts::Part(b, parts::Box(), {x - side * 0.35f, 2.75f + ARCH_RISE_M, z - 0.3f}, {0.35f, 0.06f, 0.06f}, kDarkWood);
  }
  // The beam, with a bow of its colour in the middle.
  parts::Part(b, parts::RoundBox(), {0, 3.2f + ARCH_RISE_M, z}, {2 * postX, 0.36f, 0.36f}, kWhite);
  parts::Part(b, parts::Box(), {0, 3.2f + ARCH_RISE_M, z - 0.19f}, {2 * postX - 0.5f, 0.12f, 0.04f}, colour);
  parts::Part(b, parts::Sphere(), {0, 3.55f + ARCH_RISE_M, z}, {0.55f, 0.42f, 0.18f}, colour);
  parts::Part(b, parts::Sphere(), {0, 3.55f + ARCH_RISE_M, z - 0.1f}, {0.34f, 0.26f, 0.12f}, kWhite);
  // Ropes the emblem hangs from (they stay when it is taken down).
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Cylinder(), {side * 0.3f, 2.95f + ARCH_RISE_M, z - 0.08f}, {0.015f, 0.5f, 0.015f}, Rgba::Hex(0xB08850));
}

}  // namespace

const std::shared_ptr<platform::Material>& PostLibrary::Material(PostMaterial material) {
  auto& slot = materials_[static_cast<size_t>(material)];
  if (slot) return slot;
  switch (material) {
    case PostMaterial::Painted: slot = LitMaterial("PostPainted", 0.35f, {0, 0, 0, 1}, 0); break;
    case PostMaterial::Emblem: slot = LitMaterial("PostEmblem", 1.4f, Rgba::Hex(0xFFB640), 0.3f); break;
    case PostMaterial::Light: slot = LitMaterial("PostLight", 0.8f, Rgba::Hex(0xFFE2A0), 0.95f); break;
    case PostMaterial::Indoor: slot = LitMaterial("CastleHall", 0.0f, Rgba::Hex(0xFFF0D8), 0.12f); break;
    case PostMaterial::Count: break;
  }
  return slot;
}

Mesh MakePostGrounds(const GroundsPlan& plan) {
  MeshBuilder b;
  const float half = plan.halfOpeningM;
  // Paved way from behind the approach line to the stairs, with edging
  // stones and a red carpet stripe up the middle for her walk.
  const float z0 = -4, z1 = plan.ladderZ + 1.0f;
  const float length = z1 - z0;
  parts::Part(b, parts::Box(), {0, -0.13f, (z0 + z1) * 0.5f}, {2 * half + 1.6f, 0.3f, length}, plan.paving);
  for (int side = -1; side <= 1; side += 2)
    parts::Part(b, parts::Box(), {side * (half + 0.8f), -0.02f, (z0 + z1) * 0.5f}, {0.3f, 0.12f, length}, plan.edging);
  for (float z = z0 + 0.9f; z < z1; z += 1.8f)
    parts::Part(b, parts::Box(), {0, 0.03f, z}, {1.5f, 0.02f, 0.9f}, Rgba::Hex(0xFFFFFF, 1));
  parts::Part(b, parts::Box(), {0, 0.02f, (plan.firstGateZ - 3 + z1) * 0.5f}, {1.2f, 0.02f, z1 - plan.firstGateZ + 3},
              Rgba::Hex(0xD8334A));
  // Guard booths either side before the first gate.
  Booth(b, {-(half + 2.3f), 0, plan.firstGateZ - 4.0f}, 0, Rgba::Hex(0xE8423A));
  Booth(b, {half + 2.3f, 0, plan.firstGateZ - 4.0f}, 180, Rgba::Hex(0x3F7FE0));
  // The first arch is a mesh of its own (MakePostArch): it can fade.
  for (int i = 1; i < 4; ++i) Arch(b, plan.firstGateZ + i * plan.gateSpacing, half, plan.gateColours[i]);
  // Little hedges between the arches along both edges.
  for (int i = 0; i < 4; ++i)
    for (int side = -1; side <= 1; side += 2) {
      const float z = plan.firstGateZ + i * plan.gateSpacing + plan.gateSpacing * 0.5f;
      parts::Part(b, parts::RoundBox(), {side * (half + 1.6f), 0.45f, z}, {0.9f, 0.9f, 5.0f}, Rgba::Hex(0x4FAF4A));
      for (int k = -1; k <= 1; ++k)
        parts::Part(b, parts::LowSphere(), {side * (half + 1.6f), 0.95f, z + k * 1.6f}, Vec3(0.16f),
                    k == 0 ? Rgba::Hex(0xFF5FA2) : Rgba::Hex(0xFFFFFF));
    }

  // The hill: a plateau for the castle and a grassy slope down to the way,
  // skirting below the ground so it never floats. The slope sags (its middle
  // lower than a straight line) so that it stays under the stairs' treads,
  // which rise 0.75 m per metre from the way to the plateau's edge.
  const float h = plan.hillHeight;
  const std::vector<Vec2> profile = {{plan.plateauRadius + plan.slopeRun + 3, -2.0f},
                                     {plan.plateauRadius + plan.slopeRun, -0.1f},
                                     {plan.plateauRadius + plan.slopeRun * 0.45f, h * 0.3f},
                                     {plan.plateauRadius, h - 0.08f},
                                     {plan.plateauRadius - 0.5f, h - 0.06f},
                                     {0, h - 0.06f}};  // a little under the castle's floors
  platform::LatheOptions lathe;
  lathe.segments = 40;
  lathe.creaseAngleDeg = 60;
  b.Append(platform::MakeLathe(profile, lathe), parts::Place({0, 0, plan.hillZ}, Vec3(1)), plan.grass);
  // Flower dots on the slope.
  for (int i = 0; i < 36; ++i) {
    const float a = i * 0.61803f * 6.2831853f;
    const float r = plan.plateauRadius + plan.slopeRun * (0.25f + 0.5f * std::fmod(i * 0.37f, 1.0f));
    const Vec3 p{std::cos(a) * r, 0, plan.hillZ + std::sin(a) * r};
    if (std::fabs(p.x) < half + 1.5f && p.z < plan.hillZ) continue;  // keep the stairs clear
    const float y = h * (1 - (r - plan.plateauRadius) / plan.slopeRun) * 0.95f;
    parts::Part(b, parts::LowSphere(), {p.x, y + 0.1f, p.z}, Vec3(0.16f),
                i % 3 == 0 ? Rgba::Hex(0xFFD23F) : (i % 3 == 1 ? Rgba::Hex(0xFF7FB8) : kWhite));
  }
  return b.Build("post grounds");
}

Mesh MakePostArch(float halfOpeningM, Rgba colour) {
  MeshBuilder b;
  Arch(b, 0, halfOpeningM, colour);
  return b.Build("PostArch");
}

Mesh MakeArchLanterns(const GroundsPlan& plan) {
  MeshBuilder b;
  for (int i = 0; i < 4; ++i) {
    const float z = plan.firstGateZ + i * plan.gateSpacing;
    for (int side = -1; side <= 1; side += 2) {
      const float x = side * (plan.halfOpeningM + 0.28f - 0.5f);
      parts::Part(b, parts::Sphere(), {x, 2.55f + ARCH_RISE_M, z - 0.3f}, {0.14f, 0.2f, 0.14f}, Rgba::Hex(0xFFE7A0));
    }
  }
  return b.Build("arch lanterns");
}

Mesh MakeGateLeaf(float length, Rgba colour) {
  MeshBuilder b;
  const float height = 1.35f;
  // Hinge post and latch post.
  parts::Part(b, parts::Cylinder(), {0.07f, height * 0.5f + 0.05f, 0}, {0.07f, height, 0.07f}, kWhite);
  parts::Part(b, parts::Sphere(), {0.07f, height + 0.1f, 0}, Vec3(0.09f), kGold);
  parts::Part(b, parts::Box(), {length - 0.06f, height * 0.5f + 0.05f, 0}, {0.1f, height, 0.1f}, colour);
  // Rails: a striped barrier bar on top (diagonal bands), a plain one below.
  const int bands = std::max(3, static_cast<int>(length / 0.3f));
  const float bandW = (length - 0.1f) / bands;
  for (int i = 0; i < bands; ++i) {
    const Rgba c = i % 2 == 0 ? colour : kWhite;
    parts::Part(b, parts::Box(), {0.05f + (i + 0.5f) * bandW, height - 0.1f, 0}, {bandW + 0.002f, 0.22f, 0.1f}, c);
  }
  parts::Part(b, parts::Box(), {length * 0.5f, 0.3f, 0}, {length - 0.1f, 0.12f, 0.08f}, colour);
  // Pickets between the rails, alternating, with pointed caps.
  for (float x = 0.3f; x < length - 0.15f; x += 0.28f) {
    const bool tall = static_cast<int>(x / 0.28f) % 2 == 0;
    parts::Part(b, parts::Box(), {x, 0.68f, 0}, {0.1f, 0.74f, 0.05f}, tall ? kWhite : colour);
  }
  // A diagonal brace, as on a farm gate.
  const float dx = length - 0.3f, dy = height - 0.55f;
  const float angle = std::atan2(dy, dx) * 57.29578f;
  parts::Part(b, parts::Box(), {length * 0.5f, 0.28f + (height - 0.35f) * 0.5f, 0.05f},
              {std::sqrt(dx * dx + dy * dy), 0.08f, 0.04f}, kWhite, platform::AngleAxis(angle, platform::axis::Forward));
  return b.Build("gate leaf");
}

Mesh MakeGateEmblem(int kind, Rgba colour) {
  MeshBuilder b;
  // A round white plaque with a golden rim, hung at y = 2.35, facing -z.
  const Vec3 centre{0, 2.35f, 0};
  parts::Part(b, parts::Cylinder(), centre, {0.5f, 0.08f, 0.5f}, kGold, FaceForward());
  parts::Part(b, parts::Cylinder(), centre + Vec3(0, 0, -0.02f), {0.42f, 0.08f, 0.42f}, kWhite, FaceForward());
  std::vector<Vec2> outline;
  switch (kind % 4) {
    case 0: outline = platform::StarOutline(5, 0.34f, 0.15f); break;
    case 1: outline = platform::HeartOutline(0.56f); break;
    case 2: outline = platform::StarOutline(4, 0.36f, 0.16f); break;
    default:  // a crown: a band with three points
      outline = {{-0.3f, -0.2f}, {0.3f, -0.2f}, {0.32f, 0.22f}, {0.16f, 0.04f}, {0.0f, 0.28f},
                 {-0.16f, 0.04f}, {-0.32f, 0.22f}};
      break;
  }
  const Mesh shape = platform::MakeExtrusion(platform::Shape2D(outline), 0.1f);
  b.Append(shape, parts::Place(centre + Vec3(0, 0, -0.07f), Vec3(1)), colour);
  return b.Build("gate emblem");
}

}  // namespace content
