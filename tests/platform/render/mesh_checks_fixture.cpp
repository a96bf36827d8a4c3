/*
 * Reduces a mesh to single numbers that tests can compare. The triangle checks all go through
 * ForEachTriangle, which hands three vertex indices at a time to a lambda adding to a local total,
 * so no state outlives a call. Edge matching works on rounded positions instead of indices,
 * because vertices split for separate normals or uvs share a place but not an index. Every index
 * must lie within the mesh's vertex arrays.
 */
#include "platform/render/mesh_checks.h"

#include <cmath>
#include <map>
#include <tuple>

namespace platform::test {
namespace {

using Key = std::tuple<long, long, long>;

Key Quantise(Vec3 p) {
  return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

template <class F>
void ForEachTriangle(const Mesh& mesh, F f) {
  const auto& idx = mesh.Indices();
  // Written as i + 2 < size, so an empty index list gives no pass instead of wrapping an unsigned
  // subtraction.
  for (size_t i = 0; i + 2 < idx.size(); i += 3) f(idx[i], idx[i + 1], idx[i + 2]);
}

}  // namespace

int NonUnitNormals(const Mesh& mesh) {
  int bad = 0;
  for (const Vec3& n : mesh.Normals())
    if (std::abs(glm::length(n) - 1.0f) > 1e-4f) ++bad;
  return bad;
}

int MisWoundTriangles(const Mesh& mesh) {
  const auto& p = mesh.Positions();
  const auto& n = mesh.Normals();
  int bad = 0;
  ForEachTriangle(mesh, [&](uint32_t a, uint32_t b, uint32_t c) {
    const Vec3 face = TriangleNormal(p[a], p[b], p[c]);
    if (face == Vec3(0.0f)) return;  // no area, no winding
    // Perpendicular counts as bad too: a sum of 0 means the normals don't support the winding.
    if (glm::dot(face, n[a] + n[b] + n[c]) <= 0.0f) ++bad;
  });
  return bad;
}

int InwardFaces(const Mesh& mesh, const std::function<Vec3(Vec3)>& centre) {
  const auto& p = mesh.Positions();
  const auto& n = mesh.Normals();
  int bad = 0;
  ForEachTriangle(mesh, [&](uint32_t a, uint32_t b, uint32_t c) {
    float sum = 0;
    for (uint32_t v : {a, b, c}) sum += glm::dot(n[v], p[v] - centre(p[v]));
    if (sum <= 0.0f) ++bad;
  });
  return bad;
}

double EnclosedVolume(const Mesh& mesh) {
  const auto& p = mesh.Positions();
  double sum = 0;
  ForEachTriangle(mesh, [&](uint32_t a, uint32_t b, uint32_t c) {
    // Our winding makes cross(b, c) point inward, hence (c, b).
    const glm::dvec3 A(p[a]), B(p[b]), C(p[c]);
    // Six times the signed volume of the tetrahedron from the origin to this triangle; on a closed
    // surface the parts outside cancel.
    sum += glm::dot(A, glm::cross(C, B));
  });
  return sum / 6.0;
}

int UnmatchedEdges(const Mesh& mesh) {
  const auto& p = mesh.Positions();
  std::map<std::pair<Key, Key>, int> directed;
  ForEachTriangle(mesh, [&](uint32_t a, uint32_t b, uint32_t c) {
    const Key ka = Quantise(p[a]), kb = Quantise(p[b]), kc = Quantise(p[c]);
    if (ka == kb || kb == kc || kc == ka) return;  // collapsed: no edges of its own
    ++directed[{ka, kb}];
    ++directed[{kb, kc}];
    ++directed[{kc, ka}];
  });
  int bad = 0;
  for (const auto& [edge, count] : directed) {
    auto twin = directed.find({edge.second, edge.first});
    // A lone edge adds 1. Counts of 2 one way and 1 the other add 1 from each side, so 2 in all.
    bad += std::abs(count - (twin == directed.end() ? 0 : twin->second));
  }
  return bad;
}

int UvsOutsideUnitSquare(const Mesh& mesh) {
  int bad = 0;
  for (const Vec2& uv : mesh.Uvs())
    if (uv.x < -1e-5f || uv.x > 1 + 1e-5f || uv.y < -1e-5f || uv.y > 1 + 1e-5f) ++bad;
  return bad;
}

}  // namespace platform::test
