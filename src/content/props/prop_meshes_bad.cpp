// Bad items: a mud splat with a lumpy mound, a tied trash bag with a can,
// and a cracked hand mirror. Dull, dark and broken, so they read as "avoid"
// next to the bright good items.
#include <cmath>

#include "content/props/prop_meshes.h"
#include "content/props/prop_parts.h"
#include "platform/render/mesh_gen.h"

namespace content {

using platform::Mesh;
using platform::MeshBuilder;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;
using parts::Part;
using parts::Place;

namespace {

constexpr float kTau = 6.2831853f;

}  // namespace

// Lies on the road: its origin is on the ground, unlike the floating items.
Mesh MakeMudMesh() {
  MeshBuilder b;
  const Rgba mud = Rgba::Hex(0x6E4424), dark = Rgba::Hex(0x4E2F17), wet = Rgba::Hex(0x8C5A32);
  platform::ExtrudeOptions soft;
  soft.creaseAngleDeg = 60.0f;
  const Mesh splat = platform::MakeExtrusion(platform::Shape2D(parts::BlobOutline(0.5f, 5, 0.28f, 3)), 0.05f, soft);
  b.Append(splat, Place({0, 0.02f, 0}, {1, 1, 1}, platform::Euler({90, 0, 0})), dark);
  // Splashes around it.
  for (int i = 0; i < 6; ++i) {
    const float a = kTau * i / 6 + 0.4f;
    const float r = 0.62f + 0.08f * (i % 3);
    const Mesh drop = platform::MakeExtrusion(platform::Shape2D(parts::BlobOutline(0.07f + 0.02f * (i % 2), 3, 0.2f, i + 9)), 0.03f, soft);
    b.Append(drop, Place({r * std::cos(a), 0.015f, r * std::sin(a)}, {1, 1, 1}, platform::Euler({90, 0, 0})), dark);
  }
  // The mound: overlapping lumps, wetter on top.
  Part(b, parts::Sphere(), {0, 0.06f, 0}, {0.36f, 0.14f, 0.32f}, mud);
  Part(b, parts::Sphere(), {-0.14f, 0.16f, 0.04f}, {0.17f, 0.13f, 0.16f}, mud);
  Part(b, parts::Sphere(), {0.12f, 0.14f, -0.05f}, {0.18f, 0.12f, 0.17f}, wet);
  Part(b, parts::Sphere(), {0.02f, 0.26f, 0}, {0.12f, 0.1f, 0.11f}, wet);
  // Bubbles.
  Part(b, parts::LowSphere(), {0.2f, 0.13f, -0.14f}, Vec3(0.045f), Rgba::Hex(0xA7774C));
  Part(b, parts::LowSphere(), {-0.26f, 0.08f, -0.1f}, Vec3(0.035f), Rgba::Hex(0xA7774C));
  Part(b, parts::LowSphere(), {0.05f, 0.34f, -0.04f}, Vec3(0.03f), Rgba::Hex(0xA7774C));
  return b.Build("mud");
}

Mesh MakeTrashMesh() {
  MeshBuilder b;
  const Rgba bag = Rgba::Hex(0x39424E);
  const std::vector<Vec2> profile = {{0, -0.32f},    {0.2f, -0.31f}, {0.3f, -0.22f}, {0.32f, -0.06f},
                                     {0.28f, 0.07f}, {0.17f, 0.16f}, {0.07f, 0.2f},  {0.035f, 0.23f}, {0, 0.24f}};
  platform::LatheOptions o;
  o.segments = 18;
  o.creaseAngleDeg = 60.0f;
  Mesh body = platform::MakeLathe(profile, o);
  body.Modify([](platform::MeshData& d) {
    // Folds: the plastic bunches up towards the neck.
    for (Vec3& p : d.positions) {
      const float a = std::atan2(p.z, p.x);
      const float fold = 1.0f + 0.06f * std::sin(9 * a + p.y * 6) * std::clamp(p.y * 4 + 0.8f, 0.0f, 1.0f);
      p.x *= fold;
      p.z *= fold;
    }
  });
  b.Append(body, platform::Mat4(1.0f), bag);
  // The tied top: a knot and two ears, and a yellow tie.
  Part(b, parts::Sphere(), {0, 0.255f, 0}, Vec3(0.045f), bag);
  Part(b, parts::Cone(), {-0.06f, 0.3f, 0}, {0.045f, 0.12f, 0.025f}, bag, platform::Euler({0, 0, 40}));
  Part(b, parts::Cone(), {0.06f, 0.3f, 0}, {0.045f, 0.12f, 0.025f}, bag, platform::Euler({0, 0, -40}));
  Part(b, parts::Torus(0.25f), {0, 0.225f, 0}, {0.05f, 0.05f, 0.05f}, Rgba::Hex(0xFFCF33));
  // A dented can leaning against it, and a peel on the ground.
  Part(b, parts::Cylinder(), {0.3f, -0.22f, -0.18f}, {0.07f, 0.2f, 0.07f}, Rgba::Hex(0xC7CDD4), platform::Euler({15, 0, -25}));
  Part(b, parts::Cylinder(), {0.298f, -0.22f, -0.18f}, {0.073f, 0.1f, 0.073f}, Rgba::Hex(0xD93B3B), platform::Euler({15, 0, -25}));
  Part(b, parts::Sphere(), {-0.3f, -0.3f, -0.2f}, {0.1f, 0.025f, 0.04f}, Rgba::Hex(0xE8C547), platform::Euler({0, 30, 0}));
  Part(b, parts::Sphere(), {-0.35f, -0.3f, -0.14f}, {0.08f, 0.02f, 0.03f}, Rgba::Hex(0xD9B43A), platform::Euler({0, -40, 0}));
  return b.Build("trash");
}

Mesh MakeBrokenMirrorMesh() {
  MeshBuilder b;
  const Rgba frame = Rgba::Hex(0x5B3A6E);
  const float rx = 0.27f, ry = 0.33f;  // glass half sizes
  const platform::Quat upright = platform::Euler({90, 0, 0});  // ring from xz into xy, facing -z
  Part(b, parts::Torus(0.16f), {0, 0.06f, 0}, {rx + 0.035f, 0.3f, ry + 0.035f}, frame, upright);
  Part(b, parts::Cylinder(), {0, 0.06f, 0.012f}, {rx, 0.02f, ry}, Rgba::Hex(0x2A2838), upright);  // backing
  Part(b, parts::Cylinder(), {0, -0.4f, 0}, {0.045f, 0.22f, 0.045f}, frame);  // handle
  Part(b, parts::Sphere(), {0, -0.52f, 0}, Vec3(0.055f), frame);
  Part(b, parts::Sphere(), {0, 0.06f + ry + 0.045f, 0}, Vec3(0.04f), Rgba::Hex(0xB58CD9));  // crest jewel

  // Shards: wedges of irregular width from an off-centre impact point, each
  // broken again across at a ring around the impact, every piece shrunk
  // towards its own middle so the dark backing shows as cracks and tilted a
  // little so it catches the light on its own. One outer piece is missing.
  const Vec2 impact{0.06f, 0.12f};
  const int wedges = 7;
  unsigned s = 23;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0f;
  };
  auto rim = [&](float a) { return Vec2{rx * 0.97f * std::cos(a), ry * 0.97f * std::sin(a) + 0.06f}; };
  auto piece = [&](const std::vector<Vec2>& outline) {
    Vec2 mid{0, 0};
    for (const Vec2& p : outline) mid += p;
    mid /= static_cast<float>(outline.size());
    const float tiltX = (next() - 0.5f) * 0.3f, tiltY = (next() - 0.5f) * 0.3f;
    const Rgba c = platform::Lerp(Rgba::Hex(0x9DBEDB), Rgba::Hex(0xFFFFFF), next());
    const Vec3 normal = glm::normalize(Vec3{tiltX, tiltY, -1});
    const uint32_t first = b.VertexCount();
    for (const Vec2& p : outline) {
      const Vec2 q = mid + (p - mid) * 0.88f;
      const float z = std::min(-0.004f - (q.x - mid.x) * tiltX - (q.y - mid.y) * tiltY, -0.002f);
      b.AddVertex({q.x, q.y, z}, normal, {q.x + 0.5f, q.y + 0.5f}, c);
    }
    // A convex fan, wound counter-clockwise seen from -z.
    const float area = platform::SignedArea(outline);
    for (uint32_t k = 1; k + 1 < outline.size(); ++k) {
      if (area > 0)
        b.AddTriangle(first, first + k, first + k + 1);
      else
        b.AddTriangle(first, first + k + 1, first + k);
    }
  };
  float angle = 0.3f;
  for (int w = 0; w < wedges; ++w) {
    const float span = 6.2831853f / wedges * (0.6f + 0.8f * next());
    const float a0 = angle, a1 = w == wedges - 1 ? 6.2831853f + 0.3f : angle + span;
    angle = a1;
    const float ring = 0.35f + 0.2f * next();  // where the wedge breaks across
    std::vector<Vec2> inner = {impact}, outer;
    const int steps = 4;
    for (int k = 0; k <= steps; ++k) {
      const Vec2 edge = rim(a0 + (a1 - a0) * k / steps);
      outer.push_back(edge);
    }
    const Vec2 ringA = glm::mix(impact, outer.front(), ring), ringB = glm::mix(impact, outer.back(), ring);
    inner.push_back(ringA);
    inner.push_back(ringB);
    std::vector<Vec2> rest = {ringA};
    rest.insert(rest.end(), outer.begin(), outer.end());
    rest.push_back(ringB);
    piece(inner);
    if (w != 2) piece(rest);  // the missing piece shows the backing
  }
  return b.Build("broken mirror");
}

Mesh MakeItemMesh(ItemKind kind) {
  switch (kind) {
    case ItemKind::Star: return MakeStarMesh();
    case ItemKind::Shoe: return MakeShoeMesh();
    case ItemKind::Gem: return MakeGemMesh();
    case ItemKind::Coin: return MakeCoinMesh();
    case ItemKind::Cake: return MakeCakeMesh();
    case ItemKind::Burger: return MakeBurgerMesh();
    case ItemKind::Apple: return MakeAppleMesh();
    case ItemKind::Strawberry: return MakeStrawberryMesh();
    case ItemKind::Mud: return MakeMudMesh();
    case ItemKind::Trash: return MakeTrashMesh();
    case ItemKind::BrokenMirror: return MakeBrokenMirrorMesh();
  }
  return MakeStarMesh();
}

PropMaterial ItemMaterialKind(ItemKind kind) {
  switch (kind) {
    case ItemKind::Star:
    case ItemKind::Coin: return PropMaterial::Gold;
    case ItemKind::Shoe: return PropMaterial::Glass;
    case ItemKind::Gem: return PropMaterial::Gem;
    case ItemKind::Cake:
    case ItemKind::Burger:
    case ItemKind::Apple:
    case ItemKind::Strawberry: return PropMaterial::Food;
    case ItemKind::Mud:
    case ItemKind::Trash: return PropMaterial::Dirty;
    case ItemKind::BrokenMirror: return PropMaterial::Mirror;
  }
  return PropMaterial::Painted;
}

}  // namespace content
