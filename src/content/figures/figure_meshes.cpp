/*
 * Assembles meshes from simple solids, grouped by material slot, and can test whether two meshes
 * draw the same surface. The shape methods of PartMesh scale, turn and place a shared unit mesh or
 * a freshly lathed limb, and Add appends the result to the builder of its slot. Bake then joins
 * the slots into one mesh with a submesh per slot, and Attach puts that mesh on a scene node with
 * the palette materials in the same order. Shapes must therefore be added before Bake, whose
 * result does not follow later additions.
 */
#include "content/figures/figure_meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"

namespace content::figure_mesh {

using platform::Vec2;

// The product applies scale first, then rotation, then translation, so the scale acts along the
// mesh's own axes and the offset is neither turned nor stretched.
Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = glm::translate(Mat4(1.0f), t);
  m = m * glm::mat4_cast(r);
  return glm::scale(m, s);
}

// Gives the turn that takes +y onto the direction, whose length is free but must not be zero,
// since it is normalised first.
Quat AlongY(Vec3 direction) {
  const Vec3 d = glm::normalize(direction);
  const Vec3 up(0, 1, 0);
  const float c = glm::dot(up, d);
  // Near either pole the cross product below shrinks to zero and cannot be normalised. Straight up
  // needs no turn; straight down takes a half turn about x, one of many equally good axes.
  if (c > 0.99999f) return Quat(1, 0, 0, 0);
  if (c < -0.99999f) return platform::AngleAxis(180, Vec3(1, 0, 0));
  const Vec3 axis = glm::normalize(glm::cross(up, d));
  return glm::angleAxis(std::acos(c), axis);
}

// Built on first use and kept for the life of the process, so callers may hold the reference. The
// other unit meshes work the same way.
const Mesh& UnitSphere() {
  static const Mesh m = platform::MakeSphere(1, 18, 12);
  return m;
}
const Mesh& UnitSphereFine() {
  static const Mesh m = platform::MakeSphere(1, 30, 20);
  return m;
}
namespace {
// Small blobs (buttons, glints, sparkles) need far fewer facets to read round.
const Mesh& SphereFor(Vec3 radii) {
  static const Mesh tiny = platform::MakeSphere(1, 8, 6);
  static const Mesh small = platform::MakeSphere(1, 14, 10);
  // The largest radius decides, so a long thin blob is not starved of facets: radii 0.01, 0.01,
  // 0.05 get the 14 by 10 sphere, not the tiny one.
  const float r = std::max(radii.x, std::max(radii.y, radii.z));
  if (r < 0.022f) return tiny;
  if (r < 0.06f) return small;
  return UnitSphere();
}
}  // namespace
const Mesh& UnitCylinder() {
  static const Mesh m = platform::MakeCylinder(1, 1, 18);
  return m;
}
const Mesh& UnitCone() {
  static const Mesh m = platform::MakeCone(1, 1, 16);
  return m;
}
const Mesh& UnitCube() {
  static const Mesh m = platform::MakeBox(Vec3(1));
  return m;
}
const Mesh& UnitRoundedCube() {
  static const Mesh m = platform::MakeRoundedBox(Vec3(1), 0.25f, 3);
  return m;
}

// The round ends reach past the length: with length 0.3, r0 0.05 and r1 0.04 the limb spans y from
// -0.34 to 0.05. The taper has no points of its own; it is the line from the last point of the
// lower arc to the first of the upper.
Mesh Limb(float length, float r0, float r1, int segments) {
  // Profile bottom to top: a round end of r1 at the bottom, a straight taper
  // and a round end of r0 at the joint.
  std::vector<Vec2> profile;
  constexpr int kArc = 5;
  const float bottom = -length;
  for (int i = 0; i <= kArc; ++i) {
    const float a = -0.5f * 3.14159265f + 0.5f * 3.14159265f * static_cast<float>(i) / kArc;
    profile.emplace_back(r1 * std::cos(a), bottom + r1 * std::sin(a));
  }
  for (int i = 0; i <= kArc; ++i) {
    const float a = 0.5f * 3.14159265f * static_cast<float>(i) / kArc;
    profile.emplace_back(r0 * std::cos(a), r0 * std::sin(a));
  }
  // The cosine of a rounded quarter turn is not exactly zero, so both poles are pinned to the axis
  // to close the ends.
  profile.front().x = 0;
  profile.back().x = 0;
  platform::LatheOptions options;
  options.segments = segments;
  options.creaseAngleDeg = 80;
  return platform::MakeLathe(profile, options);
}

Mesh Lathe(const std::vector<Vec2>& profile, int segments, float crease) {
  platform::LatheOptions options;
  options.segments = segments;
  options.creaseAngleDeg = crease;
  return platform::MakeLathe(profile, options);
}

// Walks the outer edge one way and the inner edge back, which gives a single closed outline.
// Adding the radius to y puts the origin mid-stroke at the lowest point: radius 0.05 and width
// 0.01 give edges at y -0.005 and 0.005 there.
Mesh Arc(float radius, float width, float degrees, float depth) {
  std::vector<Vec2> outline;
  constexpr int kSteps = 10;
  const float half = glm::radians(degrees) * 0.5f;
  const float outer = radius + width * 0.5f, inner = radius - width * 0.5f;
  // The arc hangs below its centre (a smile); centred on its lowest point.
  for (int i = 0; i <= kSteps; ++i) {
    const float a = -3.14159265f * 0.5f - half + 2 * half * static_cast<float>(i) / kSteps;
    outline.emplace_back(outer * std::cos(a), outer * std::sin(a) + radius);
  }
  for (int i = kSteps; i >= 0; --i) {
    const float a = -3.14159265f * 0.5f - half + 2 * half * static_cast<float>(i) / kSteps;
    outline.emplace_back(inner * std::cos(a), inner * std::sin(a) + radius);
  }
  return platform::MakeExtrusion(platform::Shape2D(outline), depth);
}

namespace {

// A triangle's corners as drawn, in winding order.
struct Corner {
  Vec3 position, normal;
  platform::Rgba colour;
};
using Triangle = std::array<Corner, 3>;

// Normals keep whatever length the matrix gives them. A mesh without colours gets the default
// colour, so it can match one that stores that colour explicitly.
Triangle TriangleOf(const Mesh& m, size_t first, const Mat4& transform, const glm::mat3& normals) {
  Triangle t;
  for (int k = 0; k < 3; ++k) {
    const uint32_t i = m.Indices()[first + k];
    t[k].position = Vec3(transform * platform::Vec4(m.Positions()[i], 1.0f));
    t[k].normal = normals * m.Normals()[i];
    t[k].colour = m.HasColours() ? m.Colours()[i] : platform::Rgba{};
  }
  return t;
}

// Tolerances apply per component, which absorbs the rounding left by moving a mesh through a
// matrix.
bool SameCorner(const Corner& a, const Corner& b) {
  constexpr float kPositionM = 2e-5f, kNormal = 1e-3f, kColour = 1e-3f;
  const Vec3 dp = glm::abs(a.position - b.position), dn = glm::abs(a.normal - b.normal);
  return std::max({dp.x, dp.y, dp.z}) <= kPositionM && std::max({dn.x, dn.y, dn.z}) <= kNormal &&
         std::fabs(a.colour.r - b.colour.r) <= kColour && std::fabs(a.colour.g - b.colour.g) <= kColour &&
         std::fabs(a.colour.b - b.colour.b) <= kColour && std::fabs(a.colour.a - b.colour.a) <= kColour;
}

// Equal up to where the corner list starts; the winding must agree.
bool SameTriangle(const Triangle& a, const Triangle& b) {
  for (int shift = 0; shift < 3; ++shift)
    if (SameCorner(a[0], b[shift]) && SameCorner(a[1], b[(shift + 1) % 3]) && SameCorner(a[2], b[(shift + 2) % 3]))
      return true;
  return false;
}

}  // namespace

// Submeshes are compared pairwise by index, so their order matters, while the order of triangles
// within one does not. Materials play no part.
bool SameSurface(const Mesh& a, const Mesh& b, const Mat4& aToB) {
  if (a.SubmeshCount() != b.SubmeshCount()) return false;
  for (size_t s = 0; s < a.SubmeshCount(); ++s)
    if (a.Submeshes()[s].indexCount != b.Submeshes()[s].indexCount) return false;
  const glm::mat3 identityNormals(1.0f);
  // The inverse transpose keeps normals perpendicular to their faces even under uneven scale; aToB
  // must be invertible.
  const glm::mat3 aNormals = glm::transpose(glm::inverse(glm::mat3(aToB)));
  // b's triangles by the grid cell of their centre; a's moved triangles
  // look in the cells around theirs, so a centre near a cell wall still
  // finds its match.
  constexpr float kCellM = 1e-3f;
  auto cellOf = [](Vec3 p) { return glm::ivec3(glm::floor(p / kCellM)); };
  // Packs 21 bits per axis into one key. Negative cells wrap, and cells 2097152 apart on an axis
  // share a key, which costs only extra comparisons because SameTriangle still decides.
  auto keyOf = [](glm::ivec3 c) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(c.x) & 0x1FFFFF) << 42) |
           (static_cast<uint64_t>(static_cast<uint32_t>(c.y) & 0x1FFFFF) << 21) |
           static_cast<uint64_t>(static_cast<uint32_t>(c.z) & 0x1FFFFF);
  };
  auto centre = [](const Triangle& t) { return (t[0].position + t[1].position + t[2].position) / 3.0f; };
  for (size_t s = 0; s < a.SubmeshCount(); ++s) {
    const platform::Submesh& sa = a.Submeshes()[s];
    const platform::Submesh& sb = b.Submeshes()[s];
    std::vector<Triangle> theirs;
    theirs.reserve(sb.indexCount / 3);
    std::unordered_map<uint64_t, std::vector<uint32_t>> grid;
    for (uint32_t i = 0; i < sb.indexCount; i += 3) {
      theirs.push_back(TriangleOf(b, sb.indexStart + i, Mat4(1.0f), identityNormals));
      grid[keyOf(cellOf(centre(theirs.back())))].push_back(static_cast<uint32_t>(theirs.size() - 1));
    }
    // Each triangle of b may be claimed once, so a doubled triangle in a needs two partners in b.
    std::vector<bool> used(theirs.size(), false);
    for (uint32_t i = 0; i < sa.indexCount; i += 3) {
      const Triangle mine = TriangleOf(a, sa.indexStart + i, aToB, aNormals);
      const glm::ivec3 c = cellOf(centre(mine));
      bool found = false;
      for (int dx = -1; dx <= 1 && !found; ++dx)
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dz = -1; dz <= 1 && !found; ++dz) {
            const auto it = grid.find(keyOf(c + glm::ivec3(dx, dy, dz)));
            if (it == grid.end()) continue;
            for (uint32_t j : it->second)
              if (!used[j] && SameTriangle(mine, theirs[j])) {
                used[j] = found = true;
                break;
              }
          }
      if (!found) return false;
    }
  }
  // Index counts agree and no partner was used twice, so b has no triangle left over either.
  return true;
}

// Slots keep their numbers here: the pieces go straight to bySlot_, and redirects_ is not
// consulted.
void PartMesh::Merge(const PartMesh& other, const Mat4& transform) {
  for (const auto& [slot, builder] : other.bySlot_) bySlot_[slot].Append(builder.Build(), transform);
}

void PartMesh::Add(int slot, const Mesh& mesh, const Mat4& transform) {
  // A redirect is followed once, not chained: with 2 sent to 5 and 5 sent to 7, a mesh added to
  // slot 2 lands in 5.
  if (auto it = redirects_.find(slot); it != redirects_.end()) {
    bySlot_[it->second.first].Append(mesh, transform, it->second.second);
    return;
  }
  bySlot_[slot].Append(mesh, transform);
}

void PartMesh::Sphere(int slot, Vec3 centre, Vec3 radii, Quat rotation) {
  Add(slot, SphereFor(radii), TRS(centre, rotation, radii));
}

void PartMesh::FineSphere(int slot, Vec3 centre, Vec3 radii, Quat rotation) {
  Add(slot, UnitSphereFine(), TRS(centre, rotation, radii));
}

// The size scales the rounded cube too, so uneven sizes stretch its rounding along with its faces.
void PartMesh::Box(int slot, Vec3 centre, Vec3 size, Quat rotation, bool rounded) {
  Add(slot, rounded ? UnitRoundedCube() : UnitCube(), TRS(centre, rotation, size));
}

void PartMesh::Cylinder(int slot, Vec3 centre, float radius, float height, Quat rotation) {
  Add(slot, UnitCylinder(), TRS(centre, rotation, Vec3(radius, height, radius)));
}

void PartMesh::Cone(int slot, Vec3 centre, float radius, float height, Quat rotation) {
  Add(slot, UnitCone(), TRS(centre, rotation, Vec3(radius, height, radius)));
}

void PartMesh::Segment(int slot, Vec3 from, Vec3 to, float r0, float r1) {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  // Points this close give no usable direction for AlongY, so a ball of r0 stands in and r1 is
  // ignored.
  if (length < 1e-5f) {
    Sphere(slot, from, Vec3(r0));
    return;
  }
  // Limb() hangs down -y from its origin; turn -y onto the segment.
  Add(slot, Limb(length, r0, r1), TRS(from, AlongY(-d)));
}

// Submesh i belongs to baked.slots[i], the pairing Attach relies on. With nothing added the mesh
// stays null, and Attach then adds no renderer.
PartMesh::Baked PartMesh::Bake(const std::string& name) const {
  Baked baked;
  if (bySlot_.empty()) return baked;
  platform::MeshBuilder all;
  bool first = true;
  for (const auto& [slot, builder] : bySlot_) {
    // The first slot uses the submesh the builder starts with; opening another would shift the
    // pairing with slots by one.
    if (!first) all.BeginSubmesh();
    first = false;
    all.Append(builder.Build());
    baked.slots.push_back(slot);
  }
  baked.mesh = all.BuildShared(name);
  return baked;
}

void PartMesh::Attach(platform::SceneNode& node, const Baked& baked,
                      const std::vector<std::shared_ptr<platform::Material>>& palette, const void* figure,
                      const std::shared_ptr<const void>& owner) {
  if (!baked.mesh) return;
  std::vector<std::shared_ptr<platform::Material>> materials;
  // Slots 0 and 3 yield two materials, palette[0] and palette[3]. A slot outside the palette
  // throws here, before the node is touched.
  for (int slot : baked.slots) materials.push_back(palette.at(static_cast<size_t>(slot)));
  // Same mesh, owner's lifetime: `owner` holds `baked` and so the mesh.
  std::shared_ptr<const Mesh> held = owner ? std::shared_ptr<const Mesh>(owner, baked.mesh.get()) : baked.mesh;
  auto* renderer = node.AddComponent<platform::MeshRenderer>(std::move(held));
  renderer->SetSharedMaterials(std::move(materials));
  renderer->mergeGroup = figure;
}

}  // namespace content::figure_mesh
