// Outlines and their extrusion into solid props.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/log/log.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A ring of the shape as the walls use it: positions with repeats removed,
// turned so the material is on the left of travel (outer counter-clockwise,
// holes clockwise), so every edge's outward normal is its direction turned
// clockwise.
std::vector<Vec2> WallRing(const std::vector<Vec2>& ring, bool wantCcw) {
  std::vector<Vec2> out;
  for (Vec2 p : ring)
    if (out.empty() || glm::length(p - out.back()) > 1e-6f) out.push_back(p);
  while (out.size() > 1 && glm::length(out.back() - out.front()) <= 1e-6f) out.pop_back();
  if ((SignedArea(out) > 0) != wantCcw) std::reverse(out.begin(), out.end());
  return out;
}

void AddWalls(MeshBuilder& b, const std::vector<Vec2>& ring, float z0, float z1, float creaseCos) {
  const size_t n = ring.size();
  if (n < 3) return;
  std::vector<Vec2> edgeNormal(n);
  for (size_t i = 0; i < n; ++i) {
    const Vec2 d = ring[(i + 1) % n] - ring[i];
    const float len = glm::length(d);
    edgeNormal[i] = len > 0 ? Vec2(d.y, -d.x) / len : Vec2(1, 0);
  }
  // Normal at each corner on each side: shared where the turn is gentle.
  std::vector<Vec2> startNormal(n), endNormal(n);  // of edge i at its start / end
  for (size_t i = 0; i < n; ++i) {
    const Vec2 in = edgeNormal[(i + n - 1) % n], out = edgeNormal[i];
    const bool smooth = glm::dot(in, out) >= creaseCos;
    const Vec2 shared = smooth ? glm::normalize(in + out) : out;
    startNormal[i] = smooth ? shared : out;
    endNormal[(i + n - 1) % n] = smooth ? shared : in;
  }
  const float perimeter = std::max(RingPerimeter(ring), 1e-6f);
  float walked = 0;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 p = ring[i], q = ring[(i + 1) % n];
    const float u0 = walked / perimeter;
    walked += glm::length(q - p);
    const float u1 = walked / perimeter;
    const Vec3 n0(startNormal[i], 0), n1(endNormal[i], 0);
    const uint32_t a = b.AddVertex({p, z0}, n0, {u0, 0});
    const uint32_t c = b.AddVertex({p, z1}, n0, {u0, 1});
    const uint32_t d = b.AddVertex({q, z1}, n1, {u1, 1});
    const uint32_t e = b.AddVertex({q, z0}, n1, {u1, 0});
    // For material on the left of p -> q, (p, z0) (p, z1) (q, z1) (q, z0)
    // is counter-clockwise seen from outside.
    b.AddQuad(a, c, d, e);
  }
}

}  // namespace

// ---- outlines ----

std::vector<Vec2> CircleOutline(float radius, int segments) {
  segments = std::max(3, segments);
  std::vector<Vec2> out;
  out.reserve(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / segments;
    out.emplace_back(radius * std::cos(a), radius * std::sin(a));
  }
  return out;
}

std::vector<Vec2> StarOutline(int points, float outerRadius, float innerRadius) {
  points = std::max(3, points);
  std::vector<Vec2> out;
  out.reserve(points * 2);
  for (int i = 0; i < points * 2; ++i) {
    const float a = 0.5f * kPi + kPi * static_cast<float>(i) / points;
    const float r = i % 2 == 0 ? outerRadius : innerRadius;
    out.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return out;
}

std::vector<Vec2> ArchOutline(float width, float height, float thickness, int segments) {
  segments = std::max(2, segments);
  const float outer = std::abs(width) * 0.5f;
  const float inner = std::clamp(outer - std::abs(thickness), 0.0f, outer);
  const float legs = std::max(0.0f, height - outer);  // where the round top starts
  std::vector<Vec2> out;
  // Up the right leg, over the top, down the left leg (counter-clockwise),
  // then back along the opening the other way round.
  out.emplace_back(outer, 0.0f);
  for (int i = 0; i <= segments; ++i) {
    const float a = kPi * static_cast<float>(i) / segments;
    out.emplace_back(outer * std::cos(a), legs + outer * std::sin(a));
  }
  out.emplace_back(-outer, 0.0f);
  if (inner <= 1e-6f) return out;  // a solid arch: no opening
  out.emplace_back(-inner, 0.0f);
  for (int i = segments; i >= 0; --i) {
    const float a = kPi * static_cast<float>(i) / segments;
    out.emplace_back(inner * std::cos(a), legs + inner * std::sin(a));
  }
  out.emplace_back(inner, 0.0f);
  return out;
}

std::vector<Vec2> HeartOutline(float width, int segments) {
  segments = std::max(8, segments + segments % 2);
  // The classic heart curve is 32 units wide; x is negated so it runs
  // counter-clockwise. t = 0 is the dip at the top, t = pi the tip.
  const float scale = width / 32.0f;
  std::vector<Vec2> out;
  out.reserve(segments);
  float lo = 1e30f, hi = -1e30f;
  for (int i = 0; i < segments; ++i) {
    const float t = 2.0f * kPi * static_cast<float>(i) / segments;
    const float s = std::sin(t);
    const float x = -16.0f * s * s * s;
    const float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
    out.emplace_back(x * scale, y * scale);
    lo = std::min(lo, y * scale);
    hi = std::max(hi, y * scale);
  }
  const float mid = (lo + hi) * 0.5f;
  for (Vec2& p : out) p.y -= mid;
  out[0].x = 0.0f;
  out[segments / 2].x = 0.0f;
  return out;
}

// ---- extrusion ----

Mesh MakeExtrusion(const Shape2D& shape, float depth, const ExtrudeOptions& options) {
  const float z0 = -0.5f * std::abs(depth), z1 = 0.5f * std::abs(depth);
  const float creaseCos = std::cos(glm::radians(std::clamp(options.creaseAngleDeg, 0.0f, 180.0f)));
  MeshBuilder b;
  if (options.caps) {
    std::vector<uint32_t> tris;
    if (!Triangulate(shape, tris))
      Log::Warning("render", "extruded outline crosses itself or has a hole outside it; its faces are partly open");
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 p : shape.outer) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const Vec2 span = glm::max(hi - lo, Vec2(1e-6f));
    std::vector<Vec2> all(shape.outer);
    for (const auto& h : shape.holes) all.insert(all.end(), h.begin(), h.end());
    // Front (facing -z): seen from a camera looking along +z the outline
    // reads as drawn, so counter-clockwise stays counter-clockwise.
    const uint32_t front = b.VertexCount();
    for (Vec2 p : all) b.AddVertex({p, z0}, -axis::Forward, (p - lo) / span);
    for (size_t i = 0; i + 2 < tris.size(); i += 3) b.AddTriangle(front + tris[i], front + tris[i + 1], front + tris[i + 2]);
    // Back (facing +z): seen from behind, mirrored, so triangles reverse and
    // u runs the other way to read unmirrored.
    const uint32_t back = b.VertexCount();
    for (Vec2 p : all) {
      const Vec2 uv = (p - lo) / span;
      b.AddVertex({p, z1}, axis::Forward, {1.0f - uv.x, uv.y});
    }
    for (size_t i = 0; i + 2 < tris.size(); i += 3) b.AddTriangle(back + tris[i], back + tris[i + 2], back + tris[i + 1]);
  }
  AddWalls(b, WallRing(shape.outer, true), z0, z1, creaseCos);
  for (const auto& h : shape.holes) AddWalls(b, WallRing(h, false), z0, z1, creaseCos);
  return b.Build("Extrusion");
}

}  // namespace platform
