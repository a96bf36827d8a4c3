/*
 * Holds mesh arrays and brings them into a consistent shape after each replacement or edit. The
 * data constructor, Assign and Modify all end in Normalise, which asserts the layout, evens out
 * array lengths, then refreshes bounds and version together.
 */
#include "platform/render/mesh.h"

#include <atomic>
#include <cassert>

namespace platform {
namespace {

uint64_t NextVersion() {
  static std::atomic<uint64_t> counter{0};
  // Pre-increment makes the first value 1, leaving 0 to default-constructed meshes.
  return ++counter;
}

}  // namespace

Mesh::Mesh(MeshData data, std::string name) : name_(std::move(name)), data_(std::move(data)) { Normalise(); }

void Mesh::Assign(MeshData data) {
  data_ = std::move(data);
  Normalise();
}

void Mesh::Modify(const std::function<void(MeshData&)>& edit) {
  edit(data_);
  Normalise();
}

void Mesh::Normalise() {
  MeshData& d = data_;
  const size_t n = d.positions.size();
  assert(d.normals.size() == n && "a mesh needs one normal per position");
  assert(d.uvs.size() == n && "a mesh needs one uv per position");
  assert((d.colours.empty() || d.colours.size() == n) && "mesh colours are empty or one per position");
  assert(d.indices.size() % 3 == 0 && "mesh indices come in whole triangles");
#ifndef NDEBUG
  for (uint32_t i : d.indices) assert(i < n && "mesh index past the last vertex");
  for (const Submesh& s : d.submeshes) {
    assert(s.indexCount % 3 == 0 && "a submesh holds whole triangles");
    assert(s.indexStart + s.indexCount <= d.indices.size() && "submesh past the index list");
  }
#endif
  // Release builds still must not hand a backend ranges past the arrays.
  if (d.normals.size() != n) d.normals.resize(n, axis::Up);
  if (d.uvs.size() != n) d.uvs.resize(n, Vec2(0.0f));
  if (!d.colours.empty() && d.colours.size() != n) d.colours.resize(n);
  // Drops a trailing partial triangle: 8 indices become 8 / 3 * 3 = 6. This precedes the default
  // submesh so that its count matches the trimmed list.
  d.indices.resize(d.indices.size() / 3 * 3);
  if (d.submeshes.empty() && !d.indices.empty())
    d.submeshes.push_back({0, static_cast<uint32_t>(d.indices.size())});

  bounds_ = Bounds::Empty();
  for (const Vec3& p : d.positions) bounds_.Encapsulate(p);
  version_ = NextVersion();
}

Vec3 TriangleNormal(Vec3 a, Vec3 b, Vec3 c) {
  // cross(b - a, c - a) points inward for our CCW-from-outside winding in a
  // left-handed frame, so the operands are swapped.
  const Vec3 n = glm::cross(c - a, b - a);
  // With a = (0, 0, 0), b = (1, 0, 0) and c = (0, 1, 0), n is (0, 0, -1): the triangle faces a
  // viewer at negative z.
  const float len = glm::length(n);
  return len > 1e-12f ? n / len : Vec3(0.0f);
}

}  // namespace platform
