#include "content/figures/figure_meshes.h"

#include <cmath>

#include "platform/render/mesh_gen.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_node.h"

namespace content::figure_mesh {

using platform::Vec2;

Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
  Mat4 m = glm::translate(Mat4(1.0f), t);
  m = m * glm::mat4_cast(r);
  return glm::scale(m, s);
}

Quat AlongY(Vec3 direction) {
  const Vec3 d = glm::normalize(direction);
  const Vec3 up(0, 1, 0);
  const float c = glm::dot(up, d);
  if (c > 0.99999f) return Quat(1, 0, 0, 0);
  if (c < -0.99999f) return platform::AngleAxis(180, Vec3(1, 0, 0));
  const Vec3 axis = glm::normalize(glm::cross(up, d));
  return glm::angleAxis(std::acos(c), axis);
}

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

void PartMesh::Add(int slot, const Mesh& mesh, const Mat4& transform) {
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
  if (length < 1e-5f) {
    Sphere(slot, from, Vec3(r0));
    return;
  }
  // Limb() hangs down -y from its origin; turn -y onto the segment.
  Add(slot, Limb(length, r0, r1), TRS(from, AlongY(-d)));
}

PartMesh::Baked PartMesh::Bake(const std::string& name) const {
  Baked baked;
  if (bySlot_.empty()) return baked;
  platform::MeshBuilder all;
  bool first = true;
  for (const auto& [slot, builder] : bySlot_) {
    if (!first) all.BeginSubmesh();
    first = false;
    all.Append(builder.Build());
    baked.slots.push_back(slot);
  }
  baked.mesh = all.BuildShared(name);
  return baked;
}

void PartMesh::Attach(platform::SceneNode& node, const Baked& baked,
                      const std::vector<std::shared_ptr<platform::Material>>& palette) {
  if (!baked.mesh) return;
  std::vector<std::shared_ptr<platform::Material>> materials;
  for (int slot : baked.slots) materials.push_back(palette.at(static_cast<size_t>(slot)));
  auto* renderer = node.AddComponent<platform::MeshRenderer>(baked.mesh);
  renderer->SetSharedMaterials(std::move(materials));
}

}  // namespace content::figure_mesh
