// Box family, plane, and everything made by revolving a profile (sphere,
// capsule, cylinder, cone, torus, lathe).
#include "platform/render/mesh_gen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/render/mesh_builder.h"

namespace platform {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kSmoothCreaseDeg = 89.0f;  // curved primitives: smooth at any count we allow

// Grid coordinates along one axis of a rounded box, from -half to +half:
// `k` steps of equal angle over each rounded 45 degrees a face covers, then
// the flat middle. Repeated coordinates (radius 0, or no flat part) are
// dropped so no zero-width strips are made.
std::vector<float> RoundedAxis(float half, float radius, int k) {
  const float inner = half - radius;
  std::vector<float> c;
  auto push = [&c](float v) {
    if (c.empty() || std::abs(v - c.back()) > 1e-6f) c.push_back(v);
  };
  for (int i = 0; i < k; ++i) push(-inner - radius * std::tan(glm::radians(45.0f) * static_cast<float>(k - i) / k));
  push(-inner);
  push(inner);
  for (int i = 1; i <= k; ++i) push(inner + radius * std::tan(glm::radians(45.0f) * static_cast<float>(i) / k));
  c.front() = -half;  // exact, whatever tan rounding did
  c.back() = half;
  return c;
}

// One profile point as the lathe uses it: where it is, its distance along
// the profile (for v), and the outward normal(s) on each side.
struct LatheRing {
  Vec2 point;      // (radius, y)
  float v;
  Vec2 normalIn;   // normal of the ring as the end of the previous segment
  Vec2 normalOut;  // ... as the start of the next one
};

Vec2 SegmentNormal(Vec2 a, Vec2 b) {
  const Vec2 d = b - a;
  const float len = glm::length(d);
  return len > 0 ? Vec2(d.y, -d.x) / len : Vec2(1, 0);
}

}  // namespace

// ---- box family ----

Mesh MakeRoundedBox(Vec3 size, float radius, int segments) {
  const Vec3 half = glm::abs(size) * 0.5f;
  const float rad = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
  const Vec3 inner = half - Vec3(rad);
  const int k = rad > 0 ? std::max(1, (std::max(segments, 2) + 1) / 2) : 1;
  const std::vector<float> axes[3] = {RoundedAxis(half.x, rad, k), RoundedAxis(half.y, rad, k),
                                      RoundedAxis(half.z, rad, k)};
  // Each face: outward axis, and the axes that are right and up as seen
  // from outside (right = cross(up, -normal) in our frame).
  struct Face {
    Vec3 n, up;
  };
  static constexpr Face faces[6] = {{{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
                                    {{0, -1, 0}, {0, 0, -1}}, {{0, 0, 1}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}}};
  MeshBuilder b;
  for (const Face& f : faces) {
    const Vec3 right = glm::cross(f.up, -f.n);
    auto axisOf = [](Vec3 a) { return a.x != 0 ? 0 : a.y != 0 ? 1 : 2; };
    const int ai = axisOf(right), aj = axisOf(f.up), an = axisOf(f.n);
    const std::vector<float>& us = axes[ai];
    const std::vector<float>& vs = axes[aj];
    const uint32_t base = b.VertexCount();
    for (size_t j = 0; j < vs.size(); ++j) {
      for (size_t i = 0; i < us.size(); ++i) {
        const Vec3 p = f.n * half[an] + right * us[i] + f.up * vs[j];
        Vec3 pos = p, normal = f.n;
        if (rad > 0) {
          const Vec3 core = glm::clamp(p, -inner, inner);
          normal = SafeNormalize(p - core, f.n);
          pos = core + normal * rad;
        }
        const Vec2 uv((us[i] + half[ai]) / std::max(2 * half[ai], 1e-6f), (vs[j] + half[aj]) / std::max(2 * half[aj], 1e-6f));
        b.AddVertex(pos, normal, glm::clamp(uv, 0.0f, 1.0f));
      }
    }
    const auto row = static_cast<uint32_t>(us.size());
    for (uint32_t j = 0; j + 1 < vs.size(); ++j)
      for (uint32_t i = 0; i + 1 < row; ++i) {
        const uint32_t bl = base + j * row + i;
        b.AddQuad(bl, bl + 1, bl + 1 + row, bl + row);
      }
  }
  return b.Build(rad > 0 ? "RoundedBox" : "Box");
}

Mesh MakeBox(Vec3 size) { return MakeRoundedBox(size, 0.0f, 1); }

Mesh MakePlane(Vec2 size, int subdivisionsX, int subdivisionsZ) {
  const int nx = std::max(1, subdivisionsX), nz = std::max(1, subdivisionsZ);
  MeshBuilder b;
  b.Reserve(static_cast<size_t>(nx + 1) * (nz + 1), static_cast<size_t>(nx) * nz * 6);
  for (int j = 0; j <= nz; ++j)
    for (int i = 0; i <= nx; ++i) {
      const Vec2 uv(static_cast<float>(i) / nx, static_cast<float>(j) / nz);
      b.AddVertex({(uv.x - 0.5f) * size.x, 0, (uv.y - 0.5f) * size.y}, axis::Up, uv);
    }
  // Seen from above with +z at the top of the view, +x is to the right.
  const auto row = static_cast<uint32_t>(nx + 1);
  for (uint32_t j = 0; j < static_cast<uint32_t>(nz); ++j)
    for (uint32_t i = 0; i < static_cast<uint32_t>(nx); ++i) {
      const uint32_t bl = j * row + i;
      b.AddQuad(bl, bl + 1, bl + 1 + row, bl + row);
    }
  return b.Build("Plane");
}

// ---- lathe ----

Mesh MakeLathe(const std::vector<Vec2>& profileIn, const LatheOptions& options) {
  const int segments = std::max(3, options.segments);
  const float creaseCos = std::cos(glm::radians(std::clamp(options.creaseAngleDeg, 0.0f, 180.0f)));

  std::vector<Vec2> pts;
  for (Vec2 p : profileIn) {
    p.x = std::max(p.x, 0.0f);  // no negative radius: it would turn the surface inside out
    if (pts.empty() || glm::length(p - pts.back()) > 1e-6f) pts.push_back(p);
  }
  const bool closed = options.closedProfile && pts.size() >= 3;
  if (closed && glm::length(pts.front() - pts.back()) <= 1e-6f) pts.pop_back();
  if (pts.size() < 2) return Mesh();
  if (closed) pts.push_back(pts.front());  // the seam point again, with v = 1
  const size_t count = pts.size();
  const size_t segs = count - 1;

  std::vector<Vec2> segNormal(segs);
  std::vector<float> dist(count, 0.0f);
  for (size_t s = 0; s < segs; ++s) {
    segNormal[s] = SegmentNormal(pts[s], pts[s + 1]);
    dist[s + 1] = dist[s] + glm::length(pts[s + 1] - pts[s]);
  }
  const float total = std::max(dist.back(), 1e-6f);

  std::vector<LatheRing> rings(count);
  for (size_t k = 0; k < count; ++k) {
    LatheRing& r = rings[k];
    r.point = pts[k];
    r.v = dist[k] / total;
    const bool hasIn = k > 0 || closed, hasOut = k + 1 < count || closed;
    Vec2 in = k > 0 ? segNormal[k - 1] : segNormal[segs - 1];
    Vec2 out = k + 1 < count ? segNormal[k] : segNormal[0];
    if (!hasIn || !hasOut) {
      Vec2 only = hasIn ? in : out;
      // An open end on the axis is a pole: the surface continues smoothly
      // through the axis (the mirrored segment) unless that is a crease,
      // as at a cone's tip.
      if (pts[k].x <= 1e-6f && only.y * only.y - only.x * only.x >= creaseCos)
        only = Vec2(0.0f, only.y >= 0 ? 1.0f : -1.0f);
      in = out = only;
    } else if (glm::dot(in, out) >= creaseCos) {
      in = out = glm::normalize(in + out);
    }
    r.normalIn = in;
    r.normalOut = out;
  }

  MeshBuilder b;
  // Emits the vertices of one ring with the given normal; a ring on the
  // axis gets one vertex per wedge (u at the wedge centre) instead of a seam.
  auto emitRing = [&](const LatheRing& r, Vec2 n) {
    const uint32_t first = b.VertexCount();
    const bool pole = r.point.x <= 1e-6f;
    const int verts = pole ? segments : segments + 1;
    for (int j = 0; j < verts; ++j) {
      const float u = (static_cast<float>(j) + (pole ? 0.5f : 0.0f)) / segments;
      const float a = 2.0f * kPi * u;
      const float c = std::cos(a), s = std::sin(a);
      // x = r cos, z = r sin: increasing angle runs to the right as seen
      // from outside, so u reads left to right.
      b.AddVertex({r.point.x * c, r.point.y, r.point.x * s}, {n.x * c, n.y, n.x * s}, {u, r.v});
    }
    return first;
  };

  uint32_t startRing = emitRing(rings[0], rings[0].normalOut);
  for (size_t s = 0; s < segs; ++s) {
    const LatheRing& a = rings[s];
    const LatheRing& c = rings[s + 1];
    const uint32_t endRing = emitRing(c, c.normalIn);
    const bool poleA = a.point.x <= 1e-6f, poleC = c.point.x <= 1e-6f;
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
      // bottom-left, bottom-right, top-right, top-left seen from outside
      const uint32_t bl = startRing + j, br = startRing + (poleA ? j : j + 1);
      const uint32_t tr = endRing + (poleC ? j : j + 1), tl = endRing + j;
      if (poleA && poleC) continue;  // a segment along the axis has no area
      if (poleA)
        b.AddTriangle(bl, tr, tl);
      else if (poleC)
        b.AddTriangle(bl, br, tr);
      else
        b.AddQuad(bl, br, tr, tl);
    }
    // The next segment starts from this point: reuse the ring when smooth.
    startRing = c.normalIn == c.normalOut ? endRing : emitRing(c, c.normalOut);
  }
  return b.Build("Lathe");
}

// ---- revolved primitives ----

Mesh MakeSphere(float radius, int segments, int rings) {
  rings = std::max(2, rings);
  std::vector<Vec2> profile;
  for (int i = 0; i <= rings; ++i) {
    const float a = kPi * static_cast<float>(i) / rings;
    profile.emplace_back(radius * std::sin(a), -radius * std::cos(a));
  }
  profile.front().x = profile.back().x = 0.0f;
  Mesh m = MakeLathe(profile, {segments, kSmoothCreaseDeg, false});
  m.SetName("Sphere");
  return m;
}

Mesh MakeCapsule(float radius, float height, int segments, int ringsPerCap) {
  ringsPerCap = std::max(1, ringsPerCap);
  const float c = std::max(0.0f, height * 0.5f - radius);  // half the straight part
  std::vector<Vec2> profile;
  for (int i = 0; i <= ringsPerCap; ++i) {
    const float a = 0.5f * kPi * static_cast<float>(i) / ringsPerCap;
    profile.emplace_back(radius * std::sin(a), -c - radius * std::cos(a));
  }
  for (int i = 0; i <= ringsPerCap; ++i) {
    const float a = 0.5f * kPi * (1.0f + static_cast<float>(i) / ringsPerCap);
    profile.emplace_back(radius * std::sin(a), c - radius * std::cos(a));
  }
  profile.front().x = profile.back().x = 0.0f;
  Mesh m = MakeLathe(profile, {segments, kSmoothCreaseDeg, false});
  m.SetName("Capsule");
  return m;
}

Mesh MakeCylinder(float radius, float height, int segments, bool capped) {
  const float h = height * 0.5f;
  std::vector<Vec2> profile;
  if (capped) profile.emplace_back(0.0f, -h);
  profile.emplace_back(radius, -h);
  profile.emplace_back(radius, h);
  if (capped) profile.emplace_back(0.0f, h);
  Mesh m = MakeLathe(profile, {segments, 40.0f, false});
  m.SetName("Cylinder");
  return m;
}

Mesh MakeCone(float radius, float height, int segments, bool capped) {
  const float h = height * 0.5f;
  std::vector<Vec2> profile;
  if (capped) profile.emplace_back(0.0f, -h);
  profile.emplace_back(radius, -h);
  profile.emplace_back(0.0f, h);
  // The base rim is always a crease; the tip stays pointed (its normals
  // lean out with the side) because the crease test fails there too.
  Mesh m = MakeLathe(profile, {segments, 40.0f, false});
  m.SetName("Cone");
  return m;
}

Mesh MakeTorus(float majorRadius, float minorRadius, int segments, int sides) {
  sides = std::max(3, sides);
  std::vector<Vec2> profile;
  for (int i = 0; i < sides; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / sides;  // counter-clockwise from the outer rim
    profile.emplace_back(majorRadius + minorRadius * std::cos(a), minorRadius * std::sin(a));
  }
  Mesh m = MakeLathe(profile, {segments, kSmoothCreaseDeg, true});
  m.SetName("Torus");
  return m;
}

}  // namespace platform
