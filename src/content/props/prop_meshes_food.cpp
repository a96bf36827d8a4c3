// Food: a pink-iced cake with a cherry, a stacked burger, an apple and a
// strawberry. Bright, saturated and a little glossy, like sweets in a shop
// window.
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

// The crease angle decides which bends shade as hard edges. The buns pass 40 to keep their rims
// crisp, while the apple and strawberry pass 60 so the skin shades as one smooth surface.
Mesh Lathe(const std::vector<Vec2>& profile, int segments = 24, float crease = 50) {
  platform::LatheOptions o;
  o.segments = segments;
  o.creaseAngleDeg = crease;
  return platform::MakeLathe(profile, o);
}

// A point on a lathe surface given by its profile, at profile parameter t
// (0 bottom .. 1 top, by point index) and angle `a` radians.
Vec3 OnProfile(const std::vector<Vec2>& profile, float t, float a) {
  // t counts profile points, not distance along the curve. With the six points of the burger top,
  // t = 0.45 gives f = 2.25, a quarter of the way from point 2 to point 3: radius 0.2925 at y =
  // 0.0325.
  const float f = t * (profile.size() - 1);
  // The cap keeps i + 1 in range: t = 1 lands on the last segment with a fraction of 1, which is
  // the last point. The profile needs two points or more, because size() - 2 is unsigned and would
  // wrap.
  const size_t i = std::min(static_cast<size_t>(f), profile.size() - 2);
  const Vec2 p = glm::mix(profile[i], profile[i + 1], f - i);
  return {p.x * std::cos(a), p.y, p.x * std::sin(a)};
}

// Closed outline with its base at the origin and its tip at x = length, so a rotation swings the
// leaf about its base. `width` is measured from the midline to one edge, and the (1 - 0.3t) factor
// moves the widest part towards the base. The default 12 segments give 13 + 11 = 24 points.
std::vector<Vec2> LeafOutline(float length, float width, int segments = 12) {
  std::vector<Vec2> out;
  for (int i = 0; i <= segments; ++i) {  // lower edge, base to tip
    const float t = static_cast<float>(i) / segments;
    out.push_back({t * length, -width * std::sin(t * 3.14159f) * (1 - 0.3f * t)});
  }
  // Leaves out both ends, since the lower edge already holds the tip and the base and a repeated
  // point would make a zero-length edge.
  for (int i = segments - 1; i > 0; --i) {  // upper edge, back to the base
    const float t = static_cast<float>(i) / segments;
    out.push_back({t * length, width * std::sin(t * 3.14159f) * (1 - 0.3f * t)});
  }
  return out;
}

}  // namespace

Mesh MakeCakeMesh() {
  MeshBuilder b;
  const Rgba sponge = Rgba::Hex(0xF4C27A), cream = Rgba::Hex(0xFFF4F6), icing = Rgba::Hex(0xFF6FAE);
  Part(b, parts::Cylinder(), {0, -0.2f, 0}, {0.36f, 0.03f, 0.36f}, Rgba::Hex(0xFFFFFF));  // plate
  Part(b, parts::Cylinder(), {0, -0.11f, 0}, {0.3f, 0.15f, 0.3f}, sponge);
  // Slightly wider than the sponge (0.305 against 0.3), so the filling shows as a band instead of
  // sharing a wall with it.
  Part(b, parts::Cylinder(), {0, -0.02f, 0}, {0.305f, 0.04f, 0.305f}, cream);
  Part(b, parts::Cylinder(), {0, 0.06f, 0}, {0.3f, 0.13f, 0.3f}, sponge);
  Part(b, parts::Cylinder(), {0, 0.145f, 0}, {0.315f, 0.05f, 0.315f}, icing);
  for (int i = 0; i < 14; ++i) {  // icing drips down the side
    const float a = kTau * i / 14;
    // Lengths cycle through 0.05, 0.085 and 0.12. The centre below drops by half the length, so
    // longer drips also hang lower.
    const float len = 0.05f + 0.035f * ((i * 7) % 3);
    Part(b, parts::Sphere(), {0.305f * std::cos(a), 0.13f - len * 0.5f, 0.305f * std::sin(a)}, {0.038f, len, 0.038f}, icing);
  }
  for (int i = 0; i < 8; ++i) {  // cream dollops round the top
    const float a = kTau * i / 8 + 0.2f;
    Part(b, parts::Sphere(), {0.22f * std::cos(a), 0.19f, 0.22f * std::sin(a)}, {0.05f, 0.045f, 0.05f}, cream);
  }
  Part(b, parts::Sphere(), {0, 0.245f, 0}, Vec3(0.075f), Rgba::Hex(0xE0102F));  // cherry
  Part(b, parts::Cylinder(), {0.025f, 0.33f, 0}, {0.01f, 0.1f, 0.01f}, Rgba::Hex(0x5A8F29), platform::Euler({0, 0, -20}));
  Mesh m = b.Build("cake");
  return m;
}

Mesh MakeBurgerMesh() {
  MeshBuilder b;
  const Rgba bun = Rgba::Hex(0xEBA542);
  const std::vector<Vec2> bottom = {{0, -0.22f}, {0.25f, -0.22f}, {0.285f, -0.19f}, {0.29f, -0.15f}, {0, -0.15f}};
  b.Append(Lathe(bottom, 28, 40), platform::Mat4(1.0f), bun);
  Part(b, parts::Sphere(), {0, -0.12f, 0}, {0.3f, 0.045f, 0.3f}, Rgba::Hex(0x6B3A1F));  // patty
  // Turned 45 degrees so the corners point along x and z. Half the diagonal of a 0.44 square is
  // about 0.311, just past the patty's 0.3, so the corners peep out.
  Part(b, parts::Box(), {0, -0.075f, 0}, {0.44f, 0.018f, 0.44f}, Rgba::Hex(0xFFC62E), platform::Euler({0, 45, 0}));
  Part(b, parts::Cylinder(), {0, -0.05f, 0}, {0.26f, 0.03f, 0.26f}, Rgba::Hex(0xE8392E));  // tomato
  Part(b, parts::Torus(0.15f), {0, -0.03f, 0}, {0.27f, 0.12f, 0.27f}, Rgba::Hex(0x6CC24A));  // lettuce frill
  const std::vector<Vec2> top = {{0, -0.03f},      {0.285f, -0.03f}, {0.3f, 0.01f},
                                 {0.27f, 0.1f},    {0.17f, 0.17f},   {0, 0.19f}};
  b.Append(Lathe(top, 28, 40), platform::Mat4(1.0f), bun);
  for (int i = 0; i < 16; ++i) {  // sesame seeds on the dome
    // i * 5 % 7 steps through seven heights in a scrambled order (0, 5, 3, 1, 6, 4, 2), so the
    // seeds form no visible rows. t stays between 0.45 and about 0.79, clear of the rim and the
    // very top.
    const float t = 0.45f + 0.4f * ((i * 5) % 7) / 7.0f;
    const float a = kTau * i / 16 * 2.1f;
    const Vec3 p = OnProfile(top, t, a);
    Part(b, parts::LowSphere(), p, {0.022f, 0.01f, 0.013f}, Rgba::Hex(0xFFF6DD), platform::Euler({0, a * 57.3f, 0}));
  }
  return b.Build("burger");
}

Mesh MakeAppleMesh() {
  MeshBuilder b;
  // Both ends turn back towards the middle at the axis (-0.15 against -0.19 below, 0.13 against
  // 0.19 above), which makes the dimples under the apple and around the stalk.
  const std::vector<Vec2> profile = {{0, -0.15f},   {0.07f, -0.19f}, {0.16f, -0.185f}, {0.23f, -0.12f},
                                     {0.26f, -0.02f}, {0.25f, 0.08f},  {0.2f, 0.16f},    {0.11f, 0.19f},
                                     {0.05f, 0.165f}, {0, 0.13f}};
  Mesh apple = Lathe(profile, 28, 60);
  apple.Modify([](platform::MeshData& d) {
    d.colours.resize(d.positions.size());
    for (size_t i = 0; i < d.positions.size(); ++i) {
      // Red with a sunny yellow-green cheek on one side.
      const Vec3 p = d.positions[i];
      // The first factor grows towards +x and -z, the second towards the top. At (0.18, 0, -0.18)
      // they are about 0.97 and 0.6, so the blend below is about 0.47.
      const float cheek = std::clamp((p.x * 0.7f - p.z * 0.7f) / 0.26f, 0.0f, 1.0f) * std::clamp(0.6f + p.y * 2.5f, 0.0f, 1.0f);
      d.colours[i] = platform::Lerp(Rgba::Hex(0xE32630), Rgba::Hex(0xF7863C), cheek * 0.8f);
    }
  });
  // The colours are already in the vertices, so none is passed here.
  b.Append(apple);
  Part(b, parts::Cylinder(), {0.01f, 0.2f, 0}, {0.016f, 0.12f, 0.016f}, Rgba::Hex(0x6B4226), platform::Euler({0, 0, -12}));
  const Mesh leaf = platform::MakeExtrusion(platform::Shape2D(LeafOutline(0.17f, 0.055f)), 0.012f);
  b.Append(leaf, Place({0.025f, 0.22f, 0}, Vec3(1), platform::Euler({-20, 0, 25})), Rgba::Hex(0x4CB944));
  return b.Build("apple");
}

Mesh MakeStrawberryMesh() {
  MeshBuilder b;
  const std::vector<Vec2> profile = {{0, -0.23f},    {0.06f, -0.21f}, {0.13f, -0.13f}, {0.19f, -0.02f},
                                     {0.215f, 0.07f}, {0.19f, 0.14f},  {0.11f, 0.18f},  {0, 0.19f}};
  b.Append(Lathe(profile, 24, 60), platform::Mat4(1.0f), Rgba::Hex(0xF0243F));
  for (int i = 0; i < 36; ++i) {  // seeds, spread by the golden angle
    // Runs from 0.13 to 0.83, which keeps seeds off the tip and out from under the crown.
    const float t = 0.12f + 0.72f * (i + 0.5f) / 36.0f;
    const float a = i * 2.39996f;
    // The 1% push away from the origin lifts the seeds slightly off the skin.
    const Vec3 p = OnProfile(profile, t, a) * 1.01f;
    Part(b, parts::LowSphere(), p, {0.014f, 0.02f, 0.014f}, Rgba::Hex(0xFFE066));
  }
  // Leaf crown: a flat green star lying on top, and a stalk.
  const Mesh crown = platform::MakeExtrusion(platform::Shape2D(platform::StarOutline(7, 0.14f, 0.06f)), 0.02f);
  b.Append(crown, Place({0, 0.195f, 0}, Vec3(1), platform::Euler({90, 0, 0})), Rgba::Hex(0x3FAE3A));
  Part(b, parts::Cylinder(), {0, 0.24f, 0}, {0.015f, 0.08f, 0.015f}, Rgba::Hex(0x3C8F2E));
  return b.Build("strawberry");
}

}  // namespace content
