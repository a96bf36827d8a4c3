// The good items: a cushioned golden star, a glass slipper, a cut gem and a
// gold coin. Each is about 0.6 to 0.8 m across so it reads on a phone from
// a chase camera 7 m behind the heroine.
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

constexpr Rgba kGold = Rgba::Hex(0xFFC21A);
constexpr Rgba kGoldLight = Rgba::Hex(0xFFE27A);
constexpr Rgba kGoldDeep = Rgba::Hex(0xF29A00);

platform::Quat Turn(Vec3 degrees) { return platform::Euler(degrees); }

}  // namespace

Mesh MakeStarMesh() {
  MeshBuilder b;
  const Mesh star = parts::FacetedStar(5, 0.46f, 0.21f, 0.13f, 0.07f);
  b.Append(star, platform::Mat4(1.0f), kGold);
  // A lighter inner star on each face lifts the middle like a highlight.
  const Mesh inner = parts::FacetedStar(5, 0.2f, 0.09f, 0.05f, 0.0f);
  b.Append(inner, Place({0, 0.0f, -0.11f}, Vec3(1)), kGoldLight);
  b.Append(inner, Place({0, 0.0f, 0.11f}, Vec3(1)), kGoldLight);
  Mesh m = b.Build("star");
  return m;
}

Mesh MakeShoeMesh() {
  // Side view of a pump: heel at -x, toe at +x, sole at y = -0.2.
  const std::vector<Vec2> profile = {
      {-0.27f, -0.22f}, {-0.225f, -0.22f}, {-0.2f, -0.1f},  {-0.17f, -0.02f}, {-0.1f, -0.06f}, {0.0f, -0.15f},
      {0.1f, -0.2f},    {0.26f, -0.2f},    {0.31f, -0.18f}, {0.33f, -0.13f},  {0.31f, -0.08f}, {0.22f, -0.04f},
      {0.12f, -0.02f},  {0.02f, 0.0f},     {-0.1f, 0.03f},  {-0.2f, 0.08f},   {-0.27f, 0.13f}, {-0.31f, 0.11f},
      {-0.315f, 0.03f}, {-0.29f, -0.05f},
  };
  platform::ExtrudeOptions rounded;
  rounded.creaseAngleDeg = 55.0f;
  Mesh body = platform::MakeExtrusion(platform::Shape2D(profile), 0.22f, rounded);
  // Taper the block into a shoe: narrow heel, wide ball, round toe, and a
  // top narrower than the sole so the sides bulge like a foot.
  body.Modify([](platform::MeshData& d) {
    for (Vec3& p : d.positions) {
      const float x = p.x, y = p.y;
      float width = 0.55f + 0.45f * std::exp(-((x - 0.12f) * (x - 0.12f)) / 0.03f);
      if (x > 0.22f) width *= 1.0f - (x - 0.22f) * 2.8f;
      const float top = 1.0f - 0.35f * std::clamp((y + 0.2f) / 0.3f, 0.0f, 1.0f);
      p.z *= std::max(width * top, 0.2f);
    }
  });
  MeshBuilder b;
  b.Append(body, platform::Mat4(1.0f), Rgba::Hex(0x86D4FF));
  // The opening: a dark-ish inset along the top line, so it reads as a shoe
  // and not a block.
  Part(b, parts::Sphere(), {-0.12f, 0.035f, 0}, {0.14f, 0.03f, 0.06f}, Rgba::Hex(0x3FA3D9), Turn({0, 0, -12}));
  // A pink bow with a white pearl on the toe (the glass tints whatever it
  // carries, so the bow is a strong pink to stay pink).
  Part(b, parts::Sphere(), {0.2f, -0.02f, -0.045f}, {0.05f, 0.032f, 0.038f}, Rgba::Hex(0xFF3D9E), Turn({0, 0, 25}));
  Part(b, parts::Sphere(), {0.2f, -0.02f, 0.045f}, {0.05f, 0.032f, 0.038f}, Rgba::Hex(0xFF3D9E), Turn({0, 0, 25}));
  Part(b, parts::Sphere(), {0.21f, -0.01f, 0}, Vec3(0.032f), Rgba::Hex(0xFFFFFF));
  // The heel tip is gold too.
  Part(b, parts::Cylinder(), {-0.248f, -0.21f, 0}, {0.026f, 0.02f, 0.026f}, kGoldDeep);
  // Modelled at 0.65 m long; scaled up so it matches the star's presence.
  MeshBuilder scaled;
  scaled.Append(b.Build(), Place({0.0f, 0.06f, 0}, Vec3(1.4f)));
  return scaled.Build("shoe");
}

Mesh MakeGemMesh() {
  // A brilliant cut: pointed pavilion below, flat table on top, eight facets
  // around, every edge hard so each facet shades on its own.
  const std::vector<Vec2> profile = {{0.0f, -0.3f}, {0.3f, 0.0f}, {0.3f, 0.05f}, {0.2f, 0.16f}, {0.0f, 0.16f}};
  platform::LatheOptions o;
  o.segments = 8;
  o.creaseAngleDeg = 5.0f;
  Mesh gem = platform::MakeLathe(profile, o);
  gem.Modify([](platform::MeshData& d) {
    d.colours.resize(d.positions.size());
    for (size_t i = 0; i < d.positions.size(); ++i) {
      // Lighter crown, deeper pavilion: the cut shows at a glance.
      const float t = std::clamp((d.positions[i].y + 0.3f) / 0.46f, 0.0f, 1.0f);
      d.colours[i] = platform::Lerp(Rgba::Hex(0xC8157A), Rgba::Hex(0xFF8AD0), t);
    }
  });
  return gem;
}

Mesh MakeCoinMesh() {
  MeshBuilder b;
  const platform::Quat faceCamera = Turn({90, 0, 0});  // cylinder axis y -> z
  Part(b, parts::Cylinder(), {0, 0, 0}, {0.28f, 0.06f, 0.28f}, kGold, faceCamera);
  Part(b, parts::Torus(0.1f), {0, 0, 0}, {0.28f, 0.35f, 0.28f}, kGoldDeep, faceCamera);
  const Mesh star = parts::FacetedStar(5, 0.15f, 0.066f, 0.025f, 0.0f);
  b.Append(star, Place({0, 0, -0.032f}, Vec3(1)), kGoldLight);
  b.Append(star, Place({0, 0, 0.032f}, Vec3(1)), kGoldLight);
  return b.Build("coin");
}

}  // namespace content
