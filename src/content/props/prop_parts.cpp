/*
 * Builds unit primitives on first use and bakes placed, tinted copies of them into a caller's
 * MeshBuilder. A builder picks a unit mesh, Part turns centre, size and rotation into one matrix
 * through Place, and the builder collects the result. The star, blob outline and highlight work
 * directly on vertices and points instead.
 */
#include "content/props/prop_parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/mesh_gen.h"

namespace content::parts {

using platform::Mesh;
using platform::MeshBuilder;
using platform::Rgba;
using platform::Vec2;
using platform::Vec3;

const Mesh& Sphere() {
  static const Mesh m = platform::MakeSphere(1, 20, 14);
  return m;
}
const Mesh& LowSphere() {
  static const Mesh m = platform::MakeSphere(1, 8, 6);
  return m;
}
const Mesh& Cylinder() {
  static const Mesh m = platform::MakeCylinder(1, 1, 20);
  return m;
}
const Mesh& Cone() {
  static const Mesh m = platform::MakeCone(1, 1, 20);
  return m;
}
const Mesh& Box() {
  static const Mesh m = platform::MakeBox({1, 1, 1});
  return m;
}
const Mesh& RoundBox() {
  static const Mesh m = platform::MakeRoundedBox({1, 1, 1}, 0.15f, 3);
  return m;
}
const Mesh& Torus(float minor) {
  static std::map<int, Mesh> cache;
  // Thickness is rounded to twentieths, so 0.12 gives key 2 and a real thickness of 0.1; anything
  // thinner than one step becomes 0.05.
  const int key = std::max(1, static_cast<int>(std::lround(minor * 20)));
  auto it = cache.find(key);
  // Map entries stay put when others are added, so references handed out earlier remain valid.
  if (it == cache.end()) it = cache.emplace(key, platform::MakeTorus(1, key / 20.0f, 28, 12)).first;
  return it->second;
}

platform::Mat4 Place(Vec3 centre, Vec3 size, platform::Quat rotation) {
  // Scale applies first, along the unit's own axes, then the turn, then the move. A size of 2
  // makes a box 2 m wide but a sphere 4 m wide, as the sphere's unit is its radius.
  return glm::translate(platform::Mat4(1.0f), centre) * glm::mat4_cast(rotation) * glm::scale(platform::Mat4(1.0f), size);
}

void Part(MeshBuilder& b, const Mesh& unit, Vec3 centre, Vec3 size, Rgba colour, platform::Quat rotation) {
  b.Append(unit, Place(centre, size, rotation), colour);
}

namespace {

// One flat triangle, wound so its normal points along `outward`.
void Facet(MeshBuilder& b, Vec3 p0, Vec3 p1, Vec3 p2, Vec3 outward) {
  Vec3 n = platform::TriangleNormal(p0, p1, p2);
  // Swapping two corners reverses the winding, so the normal must be negated with it.
  if (glm::dot(n, outward) < 0) {
    std::swap(p1, p2);
    n = -n;
  }
  // Facets share no vertices; shared ones would need a common normal and lose the flat look.
  const uint32_t a = b.AddVertex(p0, n, {0.5f, 0.5f});
  const uint32_t c = b.AddVertex(p1, n, {p1.x, p1.y});
  const uint32_t d = b.AddVertex(p2, n, {p2.x, p2.y});
  b.AddTriangle(a, c, d);
}

}  // namespace

Mesh FacetedStar(int points, float outerRadius, float innerRadius, float bulge, float rimDepth) {
  const std::vector<Vec2> ring = platform::StarOutline(points, outerRadius, innerRadius);
  const float half = rimDepth * 0.5f;
  // With rimDepth 0.2 and bulge 0.3 the ridges meet at z = -0.4 and 0.4, the rims at -0.1 and 0.1.
  const Vec3 front{0, 0, -(half + bulge)}, back{0, 0, half + bulge};
  MeshBuilder b;
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec2 u = ring[i], w = ring[(i + 1) % n];
    const Vec3 uf{u.x, u.y, -half}, wf{w.x, w.y, -half}, ub{u.x, u.y, half}, wb{w.x, w.y, half};
    const Vec3 mid{(u.x + w.x) * 0.5f, (u.y + w.y) * 0.5f, 0};
    Facet(b, front, uf, wf, Vec3{mid.x * 0.2f, mid.y * 0.2f, -1});
    Facet(b, back, ub, wb, Vec3{mid.x * 0.2f, mid.y * 0.2f, 1});
    // At zero depth the front and back rims coincide, and these triangles would have no area.
    if (rimDepth > 0) {
      Facet(b, uf, wf, wb, mid);
      Facet(b, uf, wb, ub, mid);
    }
  }
  return b.Build("faceted star");
}

std::vector<Vec2> BlobOutline(float radius, int lumps, float roughness, unsigned seed, int segments) {
  // A few sine waves of random phase and growing frequency: smooth lumps,
  // never a self-crossing edge while roughness stays below about 0.4.
  unsigned s = seed * 2654435761u + 12345u;
  auto next = [&s]() {
    s = s * 1664525u + 1013904223u;
    return (s >> 8) / 16777216.0f;
  };
  const float p1 = next() * 6.283f, p2 = next() * 6.283f, p3 = next() * 6.283f;
  std::vector<Vec2> out;
  out.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = 6.2831853f * i / segments;
    // The weights add up to 1, so radius 2 with roughness 0.25 stays between 1.5 and 2.5.
    // Whole-number frequencies make the outline meet itself after a full turn.
    const float wobble = 0.55f * std::sin(lumps * a + p1) + 0.3f * std::sin((lumps + 2) * a + p2) +
                         0.15f * std::sin((2 * lumps + 1) * a + p3);
    const float r = radius * (1.0f + roughness * wobble);
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

void PaintHighlight(platform::MeshData& data, Vec3 towards, float strength, float power) {
  const Vec3 dir = glm::normalize(towards);
  if (data.colours.size() != data.positions.size()) data.colours.assign(data.positions.size(), Rgba{});
  for (size_t i = 0; i < data.positions.size(); ++i) {
    // `towards` must not be zero length. A higher power narrows the highlight; at k = 0.5 a
    // channel of 0.4 rises to 0.7.
    const float k = strength * std::pow(std::max(0.0f, glm::dot(data.normals[i], dir)), power);
    Rgba& c = data.colours[i];
    c = Rgba{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
  }
}

}  // namespace content::parts
