// Models of the rain cloud, the fairy, the glow spheres and the ambient
// decorations. Scenery stands on y = 0 and faces -z (towards the camera).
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

// One lump of a cloud. `radius` is handed to Part as the scale of a sphere, so it may differ on
// each axis.
struct Puff {
  Vec3 centre;
  Vec3 radius;
};

// Puffs merged into one mesh, shaded by height from `bottom` to `top` (the
// belly of a cloud is darker than its sunlit crown).
Mesh Cloud(const std::vector<Puff>& puffs, Rgba bottom, Rgba top, float y0, float y1, const char* name) {
  MeshBuilder b;
  // The colour given here is a placeholder, as each vertex is recoloured below.
  for (const Puff& p : puffs) Part(b, parts::Sphere(), p.centre, p.radius, Rgba{});
  // Shading waits until the puffs are merged, because the gradient runs over the height of the
  // whole cloud and not over each puff.
  Mesh m = b.Build(name);
  m.Modify([&](platform::MeshData& d) {
    d.colours.resize(d.positions.size());
    for (size_t i = 0; i < d.positions.size(); ++i) {
      // y0 and y1 must differ, or this divides by zero. Heights outside the range take the plain
      // bottom or top colour.
      const float t = std::clamp((d.positions[i].y - y0) / (y1 - y0), 0.0f, 1.0f);
      // Smoothstep easing flattens the gradient at both ends: t = 0.25 becomes about 0.16, while
      // 0.5 stays 0.5.
      d.colours[i] = platform::Lerp(bottom, top, t * t * (3 - 2 * t));
    }
  });
  return m;
}

// The shading limits at the end sit just inside the cloud's extent. With the puff scales read as
// radii it spans about -0.62 to 0.88, so the lowest and highest parts reach the full colours.
// Adjust the limits when puffs move up or down.
Mesh RainCloud() {
  const std::vector<Puff> puffs = {
      {{0, 0.05f, 0}, {0.72f, 0.62f, 0.62f}},        {{-0.72f, -0.1f, 0.02f}, {0.56f, 0.48f, 0.5f}},
      {{0.74f, -0.08f, -0.02f}, {0.58f, 0.5f, 0.52f}}, {{-0.3f, 0.42f, 0.06f}, {0.5f, 0.46f, 0.46f}},
      {{0.36f, 0.36f, -0.05f}, {0.5f, 0.44f, 0.46f}},  {{-1.18f, -0.22f, 0}, {0.36f, 0.32f, 0.34f}},
      {{1.2f, -0.2f, 0.04f}, {0.38f, 0.33f, 0.36f}},   {{0.05f, -0.2f, 0.36f}, {0.58f, 0.4f, 0.42f}},
      {{-0.1f, -0.22f, -0.34f}, {0.56f, 0.4f, 0.4f}},
  };
  return Cloud(puffs, Rgba::Hex(0x5E6573), Rgba::Hex(0xB9C0CC), -0.55f, 0.85f, "rain cloud");
}

// Wider and flatter than the rain cloud, with a pale blue-grey belly in place of the dark one. Its
// limits of -0.6 and 1.0 likewise lie a little inside the lowest and highest puffs.
Mesh DriftCloud() {
  const std::vector<Puff> puffs = {
      {{0, 0.1f, 0}, {1.1f, 0.8f, 0.9f}},          {{-1.1f, -0.1f, 0.1f}, {0.85f, 0.6f, 0.75f}},
      {{1.15f, -0.05f, 0}, {0.9f, 0.65f, 0.75f}},  {{-0.4f, 0.6f, 0}, {0.7f, 0.6f, 0.6f}},
      {{0.5f, 0.5f, 0.1f}, {0.75f, 0.6f, 0.65f}},  {{-1.9f, -0.3f, 0}, {0.5f, 0.38f, 0.45f}},
      {{1.95f, -0.28f, 0}, {0.5f, 0.36f, 0.45f}},
  };
  return Cloud(puffs, Rgba::Hex(0xDCE8F5), Rgba::Hex(0xFFFFFF), -0.6f, 1.0f, "drift cloud");
}

// A tiny girl with a bell dress, a bun of hair and a star wand; faces +z
// (the Fairy looks at the heroine) and is about 0.4 m tall.
Mesh FairyBody() {
  MeshBuilder b;
  const Rgba skin = Rgba::Hex(0xFFE0CC), dress = Rgba::Hex(0xFF8AD0), hair = Rgba::Hex(0xFFD65C);
  const std::vector<Vec2> skirt = {{0, -0.2f}, {0.13f, -0.2f}, {0.09f, -0.08f}, {0.05f, 0.02f}, {0, 0.03f}};
  platform::LatheOptions o;
  o.segments = 16;
  b.Append(platform::MakeLathe(skirt, o), platform::Mat4(1.0f), dress);
  Part(b, parts::Sphere(), {0, 0.03f, 0}, {0.05f, 0.06f, 0.045f}, dress);  // bodice
  Part(b, parts::Sphere(), {0, 0.14f, 0}, Vec3(0.07f), skin);                // head
  // Set a little higher and further back than the head, so the hair covers the crown and back but
  // leaves the face free on the +z side, where the eyes are.
  Part(b, parts::Sphere(), {0, 0.16f, -0.02f}, {0.075f, 0.07f, 0.07f}, hair);
  Part(b, parts::Sphere(), {0, 0.22f, -0.04f}, Vec3(0.035f), hair);          // bun
  Part(b, parts::Sphere(), {-0.025f, 0.145f, 0.062f}, Vec3(0.011f), Rgba::Hex(0x3B2A4A));  // eyes
  Part(b, parts::Sphere(), {0.025f, 0.145f, 0.062f}, Vec3(0.011f), Rgba::Hex(0x3B2A4A));
  Part(b, parts::Cylinder(), {0.09f, 0.04f, 0.03f}, {0.012f, 0.1f, 0.012f}, skin, platform::Euler({0, 0, -50}));  // arm
  // The wand leans 30 degrees towards +x, which puts its upper end at about (0.19, 0.152, 0.03).
  // The star below is placed there by hand, so moving or tilting the wand means moving the star
  // too.
  Part(b, parts::Cylinder(), {0.16f, 0.1f, 0.03f}, {0.007f, 0.12f, 0.007f}, Rgba::Hex(0xFFFFFF), platform::Euler({0, 0, -30}));
  const Mesh star = parts::FacetedStar(5, 0.05f, 0.022f, 0.012f, 0.006f);
  b.Append(star, Place({0.19f, 0.165f, 0.03f}, Vec3(1)), Rgba::Hex(0xFFE15A));
  return b.Build("fairy");
}

// Two pairs of teardrop wings behind her back.
Mesh FairyWings() {
  MeshBuilder b;
  const Rgba tip = Rgba::Hex(0xE8FBFF);
  // `side` flips the x offset and both turns, so the left and right wings mirror each other. The
  // upper pair tilts its outer ends up, the lower pair down.
  for (int side = -1; side <= 1; side += 2) {
    Part(b, parts::Sphere(), {side * 0.12f, 0.1f, -0.06f}, {0.12f, 0.075f, 0.008f}, tip,
         platform::Euler({0, side * 25.0f, side * 30.0f}));
    Part(b, parts::Sphere(), {side * 0.09f, -0.01f, -0.06f}, {0.08f, 0.05f, 0.008f}, Rgba::Hex(0xFFD9F2),
         platform::Euler({0, side * 25.0f, side * -25.0f}));
  }
  return b.Build("fairy wings");
}

// A low round bed of soil with a stone edge and a lawn top.
Mesh FlowerSoil() {
  MeshBuilder b;
  Part(b, parts::Cylinder(), {0, 0.08f, 0}, {0.9f, 0.16f, 0.9f}, Rgba::Hex(0x7A5233));
  Part(b, parts::Torus(0.12f), {0, 0.14f, 0}, {0.92f, 0.9f, 0.92f}, Rgba::Hex(0xE5DDD0));
  // The lawn is a flattened dome that hides the soil's flat top. FlowerBed roots its stems at y =
  // 0.2, just under this surface even for the outermost flower, so lowering or narrowing the dome
  // could expose the stem ends.
  Part(b, parts::Sphere(), {0, 0.16f, 0}, {0.82f, 0.1f, 0.82f}, Rgba::Hex(0x4E9F3D));
  return b.Build("flower soil");
}

// The flowers of a bed, rooted at y = 0.2 (the soil's top); they sway
// together, so they are a mesh of their own.
Mesh FlowerBed(int variant) {
  static const Rgba petals[][2] = {{Rgba::Hex(0xFF6FAE), Rgba::Hex(0xFFFFFF)},
                                   {Rgba::Hex(0xFFD23F), Rgba::Hex(0xFF7A3D)},
                                   {Rgba::Hex(0xB388FF), Rgba::Hex(0x7FD8FF)}};
  // The remainder wraps large variants back into the table, but a negative one would index before
  // its start, so variant must be 0 or more.
  const auto& set = petals[variant % 3];
  MeshBuilder b;
  for (int i = 0; i < 11; ++i) {
    const float a = i * 2.39996f;
    // The square root spreads the flowers evenly over the area instead of crowding them at the
    // centre. The radius runs from about 0.25 to 0.71, which stays within the 0.82 lawn of
    // FlowerSoil.
    const float r = 0.12f + 0.6f * std::sqrt((i + 0.5f) / 11.0f);
    const Vec3 base{r * std::cos(a), 0.2f, r * std::sin(a)};
    const float h = 0.28f + 0.1f * (i % 3);
    // Centred at half its height so that the foot stays at the base for each of the three heights,
    // 0.28, 0.38 and 0.48.
    Part(b, parts::Cylinder(), base + Vec3(0, h * 0.5f, 0), {0.022f, h, 0.022f}, Rgba::Hex(0x3F8F33));
    Part(b, parts::Sphere(), base + Vec3(0.05f, h * 0.4f, 0), {0.06f, 0.02f, 0.03f}, Rgba::Hex(0x58B947),
         platform::Euler({0, a * 57.3f, 20}));
    const Vec3 head = base + Vec3(0, h, 0);
    const Rgba petal = set[i % 2];
    for (int k = 0; k < 5; ++k) {
      // Adding `a` turns each flower by its own angle, so the five-petal heads do not all line up.
      const float pa = kTau * k / 5 + a;
      // The y turn is negated because a positive one takes +x towards -z, while the offsets here
      // go from +x towards +z. With the minus, the long side of each petal points away from the
      // centre. 57.3 converts radians to degrees.
      Part(b, parts::LowSphere(), head + Vec3(0.055f * std::cos(pa), 0, 0.055f * std::sin(pa)),
           {0.05f, 0.018f, 0.035f}, petal, platform::Euler({0, -pa * 57.3f, 0}));
    }
    Part(b, parts::LowSphere(), head + Vec3(0, 0.012f, 0), Vec3(0.03f), Rgba::Hex(0xFFE066));
  }
  return b.Build("flower bed");
}

// Three balloons around (0, 1.6, 0), each with a knot.
Mesh Balloons() {
  const std::vector<Vec2> shape = {{0, -0.28f}, {0.1f, -0.22f}, {0.21f, -0.05f}, {0.24f, 0.09f},
                                   {0.2f, 0.22f}, {0.1f, 0.29f},  {0, 0.3f}};
  platform::LatheOptions o;
  o.segments = 20;
  o.creaseAngleDeg = 60;
  const Mesh balloon = platform::MakeLathe(shape, o);
  static const Vec3 at[] = {{0, 1.75f, 0}, {-0.34f, 1.5f, 0.05f}, {0.33f, 1.55f, -0.05f}};
  static const Rgba colour[] = {Rgba::Hex(0xFF3D6E), Rgba::Hex(0xFFC93D), Rgba::Hex(0x43B7FF)};
  MeshBuilder b;
  for (int i = 0; i < 3; ++i) {
    b.Append(balloon, Place(at[i], Vec3(1), platform::Euler({0, 0, (i - 1) * -12.0f})), colour[i]);
    // The knot positions worked out here are written out again in BalloonString. The first is (0 -
    // 0.05, 1.75 - 0.31, 0) = (-0.05, 1.44, 0).
    Part(b, parts::Cone(), at[i] + Vec3((i - 1) * 0.05f, -0.31f, 0), {0.035f, 0.05f, 0.035f}, colour[i]);
  }
  return b.Build("balloons");
}

// Three thin cylinders running from one shared point up to the balloon knots. They are a mesh
// apart from the balloons, so the knot table must be updated whenever Balloons moves a balloon or
// a knot.
Mesh BalloonString() {
  MeshBuilder b;
  static const Vec3 knots[] = {{-0.05f, 1.44f, 0}, {-0.34f, 1.19f, 0.05f}, {0.38f, 1.24f, -0.05f}};
  const Vec3 hand{0, 0.35f, 0};
  for (const Vec3& k : knots) {
    const Vec3 d = k - hand;
    const float len = glm::length(d);
    // Applied right to left: the 90 degree turn lays the cylinder's y axis along z, then
    // LookRotation aims z along the string. The up hint is z because the strings run almost
    // straight up, and a y hint would be nearly parallel to them.
    const platform::Quat q = platform::LookRotation(glm::normalize(d), Vec3{0, 0, 1}) * platform::Euler({90, 0, 0});
    Part(b, parts::Cylinder(), (k + hand) * 0.5f, {0.006f, len, 0.006f}, Rgba::Hex(0xFFFFFF), q);
  }
  Part(b, parts::Sphere(), {0, 0.35f, 0}, {0.05f, 0.035f, 0.035f}, Rgba::Hex(0xFF8AD0));  // the strings' bow
  return b.Build("balloon strings");
}

Mesh Heart() {
  platform::ExtrudeOptions o;
  o.creaseAngleDeg = 60;
  Mesh h = platform::MakeExtrusion(platform::Shape2D(platform::HeartOutline(0.6f)), 0.2f, o);
  // Puff the faces out into a cushion: push vertices out along z by how far
  // they sit inside the outline.
  h.Modify([](platform::MeshData& d) {
    d.colours.resize(d.positions.size());
    for (size_t i = 0; i < d.positions.size(); ++i) {
      Vec3& p = d.positions[i];
      // Measured from the origin, not from the real outline: 1 at the centre, falling to 0 at a
      // distance of 0.32. The scaling below therefore multiplies depth by 2.6 in the middle, 1.8
      // halfway out and 1 near the rim.
      const float inside = std::clamp(1.0f - glm::length(Vec2(p.x, p.y * 1.1f)) / 0.32f, 0.0f, 1.0f);
      p.z *= 1.0f + 1.6f * inside;
      d.colours[i] = platform::Lerp(Rgba::Hex(0xFF3D86), Rgba::Hex(0xFF9CC6), std::clamp(p.y * 2 + 0.5f, 0.0f, 1.0f));
    }
  });
  return h;
}

// Stacked from the ground up: a two-step foot, a pole from y = 0.2 to 2.8, the collar over its
// end, then the cup. The space between cup and cap is left for the glass, which is a separate mesh
// built around its own origin and has to be lifted into place.
Mesh LampPost() {
  MeshBuilder b;
  const Rgba iron = Rgba::Hex(0x2F4A5A);
  Part(b, parts::Cylinder(), {0, 0.1f, 0}, {0.22f, 0.2f, 0.22f}, iron);
  Part(b, parts::Cylinder(), {0, 0.25f, 0}, {0.14f, 0.1f, 0.14f}, iron);
  Part(b, parts::Cylinder(), {0, 1.5f, 0}, {0.06f, 2.6f, 0.06f}, iron);
  Part(b, parts::Torus(0.3f), {0, 2.8f, 0}, {0.09f, 0.09f, 0.09f}, Rgba::Hex(0xE0B341));  // gold collar
  Part(b, parts::Cone(), {0, 3.36f, 0}, {0.24f, 0.16f, 0.24f}, iron);                      // cap
  Part(b, parts::Sphere(), {0, 3.47f, 0}, Vec3(0.05f), Rgba::Hex(0xE0B341));
  Part(b, parts::Cylinder(), {0, 2.86f, 0}, {0.16f, 0.04f, 0.16f}, iron);                  // cup
  return b.Build("lamp post");
}

}  // namespace

// Builds a new mesh on each call and keeps no cache, so callers that need a model often should
// hold on to the result.
Mesh MakePropMesh(PropMesh mesh) {
  switch (mesh) {
    case PropMesh::RainCloud: return RainCloud();
    case PropMesh::DriftCloud: return DriftCloud();
    case PropMesh::FairyBody: return FairyBody();
    case PropMesh::FairyWings: return FairyWings();
    case PropMesh::GlowSphere: return platform::MakeSphere(2.0f, 28, 18);
    case PropMesh::FlowerSoil: return FlowerSoil();
    case PropMesh::FlowerBed0: return FlowerBed(0);
    case PropMesh::FlowerBed1: return FlowerBed(1);
    case PropMesh::FlowerBed2: return FlowerBed(2);
    case PropMesh::Balloons: return Balloons();
    case PropMesh::BalloonString: return BalloonString();
    case PropMesh::Heart: return Heart();
    case PropMesh::LampPost: return LampPost();
    case PropMesh::LampGlass: return platform::MakeSphere(0.2f, 18, 12);
    case PropMesh::WaterPlane: return platform::MakePlane({1, 1}, 32, 32);
    // Count is not a model. It leaves the switch and gets the small box, as does a value outside
    // the enum, so the caller still receives something visible.
    case PropMesh::Count: break;
  }
  return platform::MakeBox({0.3f, 0.3f, 0.3f});
}

}  // namespace content
