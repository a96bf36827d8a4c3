/*
 * Builds the low-poly scenery models out of unit primitives, each part scaled, turned, moved and
 * given one colour, then merged into a single mesh. A table ties the name of a kind to its
 * builder, its number of variants and its placement data. A mesh request wraps the variant into
 * range, builds the model the first time and shares the cached one afterwards. A name the table
 * lacks still gets an answer: a grey box, one variant and default placement. The builders rely on
 * that wrapping, since some index colour arrays with v % 3 and a negative v would read outside
 * them.
 */
#include "content/level/level_scenery.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace content {
namespace {

using platform::Mesh;
using platform::MeshBuilder;
using platform::Quat;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;

// Low segment counts on purpose: the faceted look suits the style, and a
// level merges a few hundred of these.
const Mesh& Sphere() {
  // Radius 1, so the size given to Part is a set of radii here, while for Box() it is the full
  // width, height and depth.
  static const Mesh m = platform::MakeSphere(1, 10, 7);
  return m;
}
// For the small bits (blossoms, berries, stems): a few hundred of them sit
// along a level, and at their size nobody counts facets.
const Mesh& Bead() {
  static const Mesh m = platform::MakeSphere(1, 6, 4);
  return m;
}
const Mesh& Stem() {
  static const Mesh m = platform::MakeCylinder(1, 1, 4, false);
  return m;
}
const Mesh& Cylinder() {
  static const Mesh m = platform::MakeCylinder(1, 1, 10);
  return m;
}
const Mesh& Cone() {
  static const Mesh m = platform::MakeCone(1, 1, 10);
  return m;
}
const Mesh& Box() {
  static const Mesh m = platform::MakeBox({1, 1, 1});
  return m;
}

// Places a unit primitive: `centre` is where its middle goes, `size` its
// extent (for the unit cylinder and cone: radius x, height y, radius z).
void Part(MeshBuilder& b, const Mesh& unit, Vec3 centre, Vec3 size, Rgba colour, Quat rotation = platform::Identity()) {
  // Applied right to left: scale, then turn, then move. Scaling first keeps `size` along the
  // primitive's own axes, so a tilted part is not sheared.
  platform::Mat4 m = glm::translate(platform::Mat4(1.0f), centre) * glm::mat4_cast(rotation) *
                     glm::scale(platform::Mat4(1.0f), size);
  b.Append(unit, m, colour);
}

const Rgba kTrunk = Rgba::Hex(0x8B5A2B);

// The parts overlap so that no gap shows: the trunk ends at 1.6 m, while the main crown reaches
// down to 2.5 - 1.25 = 1.25 m.
Mesh Tree(int v) {
  static const Rgba leaves[] = {Rgba::Hex(0x5DBB4A), Rgba::Hex(0x86CF3E), Rgba::Hex(0xFF9EC4)};
  const Rgba c = leaves[v % 3];
  const Rgba light = platform::Lerp(c, Rgba::Hex(0xFFFFFF), 0.18f);
  MeshBuilder b;
  Part(b, Cylinder(), {0, 0.8f, 0}, {0.22f, 1.6f, 0.22f}, kTrunk);
  Part(b, Sphere(), {0, 2.5f, 0}, {1.35f, 1.25f, 1.35f}, c);
  Part(b, Sphere(), {0.7f, 2.05f, 0.25f}, {0.9f, 0.85f, 0.9f}, light);
  Part(b, Sphere(), {-0.65f, 2.15f, -0.2f}, {0.85f, 0.8f, 0.85f}, c);
  Part(b, Sphere(), {0.1f, 3.35f, 0.1f}, {0.75f, 0.7f, 0.75f}, light);
  return b.Build("tree");
}

// Each cone starts below the tip of the one under it: they span 0.8 to 2.6, 1.9 to 3.5 and 2.9 to
// 4.3 m, which gives the stepped outline.
Mesh Pine(int v) {
  const Rgba c = v % 2 ? Rgba::Hex(0x3A9D5D) : Rgba::Hex(0x2E8B57);
  const Rgba top = platform::Lerp(c, Rgba::Hex(0xFFFFFF), 0.15f);
  MeshBuilder b;
  Part(b, Cylinder(), {0, 0.5f, 0}, {0.2f, 1.0f, 0.2f}, kTrunk);
  Part(b, Cone(), {0, 1.7f, 0}, {1.4f, 1.8f, 1.4f}, c);
  Part(b, Cone(), {0, 2.7f, 0}, {1.05f, 1.6f, 1.05f}, c);
  Part(b, Cone(), {0, 3.6f, 0}, {0.7f, 1.4f, 0.7f}, top);
  return b.Build("pine");
}

// The main ball reaches down to 0.5 - 0.65 = -0.15 m, so the bush meets the ground with a cut-off
// outline instead of resting on a point.
Mesh Bush(int v) {
  static const Rgba greens[] = {Rgba::Hex(0x4CAF50), Rgba::Hex(0x66BB44), Rgba::Hex(0x3E9E4E)};
  const Rgba c = greens[v % 3];
  MeshBuilder b;
  Part(b, Sphere(), {0, 0.5f, 0}, {0.75f, 0.65f, 0.75f}, c);
  Part(b, Sphere(), {0.62f, 0.38f, 0.12f}, {0.55f, 0.5f, 0.55f}, platform::Lerp(c, Rgba::Hex(0xFFFFFF), 0.15f));
  Part(b, Sphere(), {-0.58f, 0.35f, -0.1f}, {0.5f, 0.45f, 0.5f}, c);
  if (v % 3 == 2) {  // berries
    for (int i = 0; i < 5; ++i) {
      float a = i * 1.3f;
      Part(b, Bead(), {0.6f * std::cos(a), 0.55f + 0.12f * (i % 2), 0.6f * std::sin(a)}, Vec3(0.09f),
           Rgba::Hex(0xE53950));
    }
  }
  return b.Build("bush");
}

Mesh Flowers(int v) {
  static const Rgba sets[][2] = {{Rgba::Hex(0xFF7EB6), Rgba::Hex(0xFFFFFF)},
                                 {Rgba::Hex(0xFFD23F), Rgba::Hex(0xFF5A5F)},
                                 {Rgba::Hex(0xB388FF), Rgba::Hex(0xFFF3B0)}};
  const auto& set = sets[v % 3];
  MeshBuilder b;
  Part(b, Cylinder(), {0, 0.05f, 0}, {0.85f, 0.1f, 0.85f}, Rgba::Hex(0x4E9F3D));
  for (int i = 0; i < 9; ++i) {
    float a = i * 2.39996f;  // golden angle: an even scatter without a grid
    // The square root keeps the outer flowers from thinning out as the circle widens. The radius
    // runs from about 0.33 m (i = 0) to 0.73 m (i = 8), so the stems stay inside the 0.85 m bed.
    float r = 0.2f + 0.55f * std::sqrt((i + 0.5f) / 9.0f);
    Vec3 p{r * std::cos(a), 0, r * std::sin(a)};
    // Three heights in turn, 0.25, 0.33 and 0.41 m. The stem is centred at h / 2 below so that its
    // foot stays at y = 0.
    float h = 0.25f + 0.08f * (i % 3);
    Part(b, Stem(), p + Vec3(0, h * 0.5f, 0), {0.025f, h, 0.025f}, Rgba::Hex(0x3F8F33));
    Part(b, Bead(), p + Vec3(0, h + 0.05f, 0), Vec3(0.12f), set[i % 2]);
  }
  return b.Build("flowers");
}

// The large stone is centred at 0.25 m with a half height of 0.55 m, so its lower part is buried
// even before sinkM. Odd variants add a small paler stone beside it.
Mesh Rock(int v) {
  const Rgba c = Rgba::Hex(0x9AA0A6);
  MeshBuilder b;
  Part(b, Sphere(), {0, 0.25f, 0}, {0.8f, 0.55f, 0.65f}, c, platform::Euler({0, 25, 8}));
  if (v % 2) Part(b, Sphere(), {0.75f, 0.15f, 0.3f}, {0.4f, 0.3f, 0.35f}, Rgba::Hex(0xB4B9BE));
  return b.Build("rock");
}

// A panel along z (the prop is turned with the road): 2.5 m between post centres.
Mesh Fence(int) {
  const Rgba white = Rgba::Hex(0xFFFDF5);
  MeshBuilder b;
  for (float z : {-1.25f, 1.25f}) {
    Part(b, Box(), {0, 0.45f, z}, {0.14f, 0.9f, 0.14f}, white);
    Part(b, Cone(), {0, 0.9f, z}, {0.1f, 0.12f, 0.1f}, white);
  }
  // The rails end at the post centres, hidden inside the posts. A longer rail would stick out past
  // the panel.
  Part(b, Box(), {0, 0.34f, 0}, {0.07f, 0.1f, 2.5f}, white);
  Part(b, Box(), {0, 0.7f, 0}, {0.07f, 0.1f, 2.5f}, white);
  return b.Build("fence");
}

// The post ends at 3.1 m, inside the globe, which spans 2.94 to 3.46 m; the cap starts at 3.39 m
// and so overlaps the globe too.
Mesh Lamp(int) {
  const Rgba metal = Rgba::Hex(0x3B3F4A);
  MeshBuilder b;
  Part(b, Cylinder(), {0, 0.15f, 0}, {0.16f, 0.3f, 0.16f}, metal);
  Part(b, Cylinder(), {0, 1.6f, 0}, {0.06f, 3.0f, 0.06f}, metal);
  Part(b, Sphere(), {0, 3.2f, 0}, Vec3(0.26f), Rgba::Hex(0xFFF1B8));
  Part(b, Cone(), {0, 3.5f, 0}, {0.3f, 0.22f, 0.3f}, metal);
  return b.Build("lamp");
}

// The front is +z, where the door and windows are; the Facing::Road entry in the table goes with
// that side.
Mesh House(int v) {
  const Rgba roof = v % 2 ? Rgba::Hex(0x4C7BE2) : Rgba::Hex(0xE2574C);
  const Rgba wall = v % 2 ? Rgba::Hex(0xFFE8C8) : Rgba::Hex(0xFFF6E0);
  MeshBuilder b;
  Part(b, Box(), {0, 1.5f, 0}, {4, 3, 4}, wall);
  // A cone is placed by its middle, so the centre is the wall top (3 m) plus half the roof height
  // (1 m). Change either height and this sum must follow.
  Part(b, Cone(), {0, 3.0f + 1.0f, 0}, {3.3f, 2.0f, 3.3f}, roof, platform::Euler({0, 45, 0}));
  // Centred on the wall face at z = 2, so half of the 0.12 m depth stands proud. Flush with the
  // wall, the two faces would flicker.
  Part(b, Box(), {0, 0.8f, 2.0f}, {0.9f, 1.6f, 0.12f}, Rgba::Hex(0x8B5A2B));
  for (float x : {-1.2f, 1.2f}) Part(b, Box(), {x, 1.9f, 2.0f}, {0.7f, 0.7f, 0.1f}, Rgba::Hex(0x9FD8FF));
  // Starts at 3.5 m, inside the roof, and comes out through the slope to end at 4.9 m.
  Part(b, Box(), {1.1f, 4.2f, -0.6f}, {0.5f, 1.4f, 0.5f}, Rgba::Hex(0xB0574C));  // chimney
  return b.Build("house");
}

Mesh Windmill(int) {
  MeshBuilder b;
  b.Append(platform::MakeLathe({{1.7f, 0}, {1.15f, 6.0f}, {1.35f, 6.1f}, {0, 7.8f}}, {10, 35}), platform::Mat4(1.0f),
           Rgba::Hex(0xF5F0E6));
  Part(b, Cone(), {0, 6.1f, 0}, {1.4f, 1.7f, 1.4f}, Rgba::Hex(0xC0504D));
  Part(b, Box(), {0, 1.0f, 1.55f}, {0.9f, 2.0f, 0.2f}, Rgba::Hex(0x8B5A2B));
  const Vec3 hub{0, 6.2f, 1.45f};
  Part(b, Sphere(), hub, Vec3(0.3f), Rgba::Hex(0x6B4A2B));
  for (int i = 0; i < 4; ++i) {
    // Four sails a quarter turn apart, the first tilted by 20 degrees so that they do not form an
    // upright cross.
    Quat r = platform::Euler({0, 0, 90.0f * i + 20.0f});
    // The same turn moves the centre and rotates the box, so each sail points away from the hub.
    // It covers 2.4 - 2.1 = 0.3 m to 4.5 m from the hub's axis.
    Part(b, Box(), hub + r * Vec3(0, 2.4f, 0.1f), {0.7f, 4.2f, 0.08f}, Rgba::Hex(0xFFFFFF), r);
  }
  return b.Build("windmill");
}

// A fairy-tale silhouette for the horizon, about 22 m tall.
Mesh Castle(int) {
  const Rgba wall = Rgba::Hex(0xF4EEF8);
  const Rgba pink = Rgba::Hex(0xFF6FA8);
  const Rgba blue = Rgba::Hex(0x6FA8FF);
  MeshBuilder b;
  Part(b, Box(), {0, 3.5f, 0}, {16, 7, 2.5f}, wall);
  // The keep's front face is at z = -1 + 3 = 2, ahead of the curtain wall's at 1.25. The windows
  // at z = 2.05 and the gate at z = 1.3 are set to stand just out of those two faces.
  Part(b, Box(), {0, 7.5f, -1}, {7, 15, 6}, wall);
  Part(b, Cone(), {0, 15.0f + 2.5f, -1}, {4.6f, 5, 4.6f}, blue, platform::Euler({0, 45, 0}));
  for (float x : {-8.0f, 8.0f}) {
    Part(b, Cylinder(), {x, 6, 0}, {2.1f, 12, 2.1f}, wall);
    Part(b, Cone(), {x, 12.0f + 3.0f, 0}, {2.7f, 6, 2.7f}, pink);
  }
  for (float x : {-3.2f, 3.2f}) {
    Part(b, Cylinder(), {x, 9, -3}, {1.3f, 18, 1.3f}, wall);
    Part(b, Cone(), {x, 18.0f + 2.2f, -3}, {1.7f, 4.4f, 1.7f}, pink);
  }
  // They stand on the wall top at 7 m, 2.2 m apart from x = -6.6 to 6.6. The middle three fall
  // inside the keep, so only the outer two on each side show.
  for (int i = -3; i <= 3; ++i) Part(b, Box(), {i * 2.2f, 7.4f, 0}, {1, 0.8f, 2.5f}, wall);  // battlements
  Part(b, Box(), {0, 1.8f, 1.3f}, {2.6f, 3.6f, 0.1f}, Rgba::Hex(0x7A4E8C));                // gate
  for (float x : {-1.8f, 1.8f}) Part(b, Box(), {x, 10, 2.05f}, {0.9f, 1.5f, 0.1f}, Rgba::Hex(0x9FD8FF));
  return b.Build("castle");
}

// Modelled around its own middle rather than standing on y = 0. Variant 0 has four puffs, variant
// 1 three and variant 2 five.
Mesh Cloud(int v) {
  const Rgba white = Rgba::Hex(0xFFFFFF);
  const Rgba shade = Rgba::Hex(0xEAF2FF);
  MeshBuilder b;
  Part(b, Sphere(), {0, 0, 0}, {3.2f, 2.2f, 2.6f}, white);
  Part(b, Sphere(), {-3.0f, -0.5f, 0.2f}, {2.3f, 1.6f, 2.0f}, shade);
  Part(b, Sphere(), {3.1f, -0.4f, -0.1f}, {2.5f, 1.7f, 2.1f}, shade);
  if (v % 3 != 1) Part(b, Sphere(), {1.2f, 1.4f, 0.4f}, {2.0f, 1.6f, 1.8f}, white);
  if (v % 3 == 2) Part(b, Sphere(), {-5.2f, -0.8f, 0}, {1.5f, 1.1f, 1.4f}, white);
  return b.Build("cloud");
}

// The origin is at the underside of the basket. The cone's wide end, at 2.3 m, is hidden inside
// the envelope, and only its tip hangs out below.
Mesh Balloon(int v) {
  static const Rgba colours[] = {Rgba::Hex(0xFF5A5F), Rgba::Hex(0xFFC93C), Rgba::Hex(0x4FC3F7)};
  const Rgba c = colours[v % 3];
  MeshBuilder b;
  Part(b, Sphere(), {0, 3.6f, 0}, {1.6f, 1.9f, 1.6f}, c);
  Part(b, Cone(), {0, 1.85f, 0}, {0.75f, 0.9f, 0.75f}, platform::Lerp(c, Rgba::Hex(0x000000), 0.15f),
       platform::Euler({180, 0, 0}));  // tip down, under the envelope
  Part(b, Box(), {0, 0.35f, 0}, {0.8f, 0.7f, 0.8f}, Rgba::Hex(0x9C6B3E));
  return b.Build("balloon");
}

// A round grassy hill of 10 m radius, most of it under the ground.
Mesh Hill(int v) {
  const Rgba c = v % 2 ? Rgba::Hex(0x6DBA4F) : Rgba::Hex(0x86CC5C);
  MeshBuilder b;
  // Uses a finer sphere than Sphere(), whose ten sides would be coarse at this radius. The squash
  // leaves 4.5 m above the origin and as much below, before the table's sinkM lowers it further.
  b.Append(platform::MakeSphere(10, 18, 10), glm::scale(platform::Mat4(1.0f), Vec3(1, 0.45f, 1)), c);
  return b.Build("hill");
}

Mesh Unknown(int) {
  MeshBuilder b;
  Part(b, Box(), {0, 0.5f, 0}, {1, 1, 1}, Rgba::Hex(0x808080));
  return b.Build("unknown");
}

using Facing = SceneryPlacement::Facing;

// `variants` has to match what the builder tells apart with its modulus: a smaller number leaves
// looks that can't be reached, a larger one caches duplicates.
struct KindInfo {
  Mesh (*make)(int variant);
  int variants;
  SceneryPlacement placement;
};

// std::less<> lets find() take a string_view without building a string. In the entries, placement
// fields that are left out keep the defaults of SceneryPlacement, and those given must follow its
// declaration order.
const std::map<std::string, KindInfo, std::less<>>& Kinds() {
  static const std::map<std::string, KindInfo, std::less<>> kinds = {
      {"tree", {Tree, 3, {.footprintM = 1.6f}}},
      {"pine", {Pine, 2, {.footprintM = 1.4f}}},
      {"bush", {Bush, 3, {.footprintM = 1.1f}}},
      {"flowers", {Flowers, 3, {.footprintM = 0.9f}}},
      {"rock", {Rock, 2, {.sinkM = 0.15f, .footprintM = 0.9f}}},
      {"fence", {Fence, 1, {.facing = Facing::Along, .footprintM = 0.2f}}},
      {"lamp", {Lamp, 1, {.facing = Facing::Road, .footprintM = 0.3f}}},
      {"house", {House, 2, {.facing = Facing::Road, .sinkM = 0.3f, .footprintM = 3.2f}}},
      {"windmill", {Windmill, 1, {.facing = Facing::Road, .sinkM = 0.3f, .footprintM = 2.0f}}},
      {"castle", {Castle, 1, {.facing = Facing::Road, .sinkM = 0.5f, .footprintM = 11.0f}}},
      {"cloud", {Cloud, 3, {.heightAboveGroundM = 30, .sinkM = 0, .footprintM = 0}}},
      {"balloon", {Balloon, 3, {.heightAboveGroundM = 14, .sinkM = 0, .footprintM = 0}}},
      {"hill", {Hill, 2, {.sinkM = 0.8f, .footprintM = 10.0f}}},
  };
  return kinds;
}

}  // namespace

// An unknown kind counts as one variant, not zero, so a caller can take a remainder by the result.
int SceneryVariantCount(std::string_view kind) {
  auto it = Kinds().find(kind);
  return it == Kinds().end() ? 1 : it->second.variants;
}

// The returned reference stays valid across later calls: map nodes do not move, and each list is
// sized once, before its first element is handed out.
const std::shared_ptr<const Mesh>& SharedSceneryMesh(std::string_view kind, int variant) {
  static std::map<std::string, std::vector<std::shared_ptr<const Mesh>>, std::less<>> cache;
  auto info = Kinds().find(kind);
  const int count = info == Kinds().end() ? 1 : info->second.variants;
  // The % of a negative number is negative or zero in C++, hence the second step. With 3 variants,
  // -1 gives (-1 + 3) % 3 = 2, and 7 gives 1.
  const int v = ((variant % count) + count) % count;
  // Unknown names get an entry of their own here as well, each with its own grey box.
  auto& list = cache[std::string(kind)];
  if (list.empty()) list.resize(count);
  // Only the variant asked for is built; the other slots stay null until they are needed.
  if (!list[v]) list[v] = std::make_shared<const Mesh>(info == Kinds().end() ? Unknown(v) : info->second.make(v));
  return list[v];
}

// The cache keeps its own pointer to the mesh, so the reference does not dangle once this call
// returns.
const Mesh& SceneryMesh(std::string_view kind, int variant) { return *SharedSceneryMesh(kind, variant); }

SceneryPlacement SceneryPlacementOf(std::string_view kind) {
  auto it = Kinds().find(kind);
  return it == Kinds().end() ? SceneryPlacement{} : it->second.placement;
}

}  // namespace content
