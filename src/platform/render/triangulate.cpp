#include "platform/render/triangulate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

// Twice the signed area of (a, b, c); positive when they turn left. Double,
// because outlines are often a few metres across with millimetre features.
double Cross(Vec2 a, Vec2 b, Vec2 c) {
  return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
         (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Either orientation; points on an edge count as inside (they would make
  // the ear overlap the outline when clipped).
  const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNeg && hasPos);
}

// Indices of one ring with repeats removed, turned to the wanted orientation.
std::vector<uint32_t> Ring(const std::vector<Vec2>& pts, uint32_t base, bool wantCcw) {
  std::vector<uint32_t> ring;
  ring.reserve(pts.size());
  for (uint32_t i = 0; i < pts.size(); ++i) {
    if (!ring.empty() && pts[ring.back() - base] == pts[i]) continue;
    ring.push_back(base + i);
  }
  while (ring.size() > 1 && pts[ring.back() - base] == pts[ring.front() - base]) ring.pop_back();
  if ((SignedArea(pts) > 0) != wantCcw) std::reverse(ring.begin(), ring.end());
  return ring;
}

// Joins `hole` (clockwise) into `poly` (counter-clockwise) by a two-way
// bridge from the hole's rightmost point to a polygon vertex it can see.
bool Bridge(std::vector<uint32_t>& poly, const std::vector<uint32_t>& hole, const std::vector<Vec2>& p) {
  size_t m = 0;
  for (size_t i = 1; i < hole.size(); ++i)
    if (p[hole[i]].x > p[hole[m]].x) m = i;
  const Vec2 M = p[hole[m]];

  // Nearest edge crossed by the ray from M towards +x. Interior lies left of
  // a counter-clockwise edge, so the edges seen from inside go upwards.
  double bestX = std::numeric_limits<double>::infinity();
  size_t bestEdge = SIZE_MAX;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vec2 a = p[poly[i]], b = p[poly[(i + 1) % poly.size()]];
    if (!(a.y <= M.y && b.y >= M.y) || a.y == b.y) continue;
    const double x = a.x + (static_cast<double>(M.y) - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y);
    if (x >= M.x && x < bestX) {
      bestX = x;
      bestEdge = i;
    }
  }
  if (bestEdge == SIZE_MAX) return false;  // the hole is not inside the outline
  const size_t ia = bestEdge, ib = (bestEdge + 1) % poly.size();
  size_t pick;
  if (p[poly[ia]].y == M.y && p[poly[ia]].x == bestX)
    pick = ia;
  else if (p[poly[ib]].y == M.y && p[poly[ib]].x == bestX)
    pick = ib;
  else {
    pick = p[poly[ia]].x > p[poly[ib]].x ? ia : ib;
    // A reflex vertex inside triangle (M, I, P) would block the bridge; the
    // one closest in angle to the ray is visible from M.
    const Vec2 I(static_cast<float>(bestX), M.y);
    const Vec2 P = p[poly[pick]];
    double bestAngle = std::numeric_limits<double>::infinity(), bestDist = bestAngle;
    for (size_t j = 0; j < poly.size(); ++j) {
      if (j == pick) continue;
      const Vec2 r = p[poly[j]];
      if (r == P) continue;
      const Vec2 prev = p[poly[(j + poly.size() - 1) % poly.size()]], next = p[poly[(j + 1) % poly.size()]];
      if (Cross(prev, r, next) > 0) continue;  // convex
      if (!InTriangle(r, M, I, P)) continue;
      const double dx = static_cast<double>(r.x) - M.x, dy = std::abs(static_cast<double>(r.y) - M.y);
      const double angle = std::atan2(dy, dx), dist = dx * dx + dy * dy;
      if (angle < bestAngle || (angle == bestAngle && dist < bestDist)) {
        bestAngle = angle;
        bestDist = dist;
        pick = j;
      }
    }
  }
  std::vector<uint32_t> merged;
  merged.reserve(poly.size() + hole.size() + 2);
  merged.insert(merged.end(), poly.begin(), poly.begin() + static_cast<ptrdiff_t>(pick) + 1);
  for (size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(m + k) % hole.size()]);
  merged.push_back(poly[pick]);
  merged.insert(merged.end(), poly.begin() + static_cast<ptrdiff_t>(pick) + 1, poly.end());
  poly.swap(merged);
  return true;
}

}  // namespace

size_t Shape2D::PointCount() const {
  size_t n = outer.size();
  for (const auto& h : holes) n += h.size();
  return n;
}

float SignedArea(const std::vector<Vec2>& ring) {
  double sum = 0;
  for (size_t i = 0; i < ring.size(); ++i) {
    const Vec2 a = ring[i], b = ring[(i + 1) % ring.size()];
    sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return static_cast<float>(sum * 0.5);
}

float ShapeArea(const Shape2D& shape) {
  float area = std::abs(SignedArea(shape.outer));
  for (const auto& h : shape.holes) area -= std::abs(SignedArea(h));
  return area;
}

float RingPerimeter(const std::vector<Vec2>& ring) {
  float sum = 0;
  for (size_t i = 0; i < ring.size(); ++i) sum += glm::length(ring[(i + 1) % ring.size()] - ring[i]);
  return sum;
}

bool Triangulate(const Shape2D& shape, std::vector<uint32_t>& triangles) {
  // All points laid end to end, so indices match the documented numbering.
  std::vector<Vec2> p;
  p.reserve(shape.PointCount());
  p.insert(p.end(), shape.outer.begin(), shape.outer.end());
  for (const auto& h : shape.holes) p.insert(p.end(), h.begin(), h.end());

  std::vector<uint32_t> poly = Ring(shape.outer, 0, true);
  if (poly.size() < 3) return false;
  bool complete = true;

  // Holes whose rightmost point is furthest right go first, so a later
  // bridge never has to cross an earlier hole.
  struct HoleRing {
    std::vector<uint32_t> ring;
    float maxX;
  };
  std::vector<HoleRing> holes;
  uint32_t base = static_cast<uint32_t>(shape.outer.size());
  for (const auto& h : shape.holes) {
    HoleRing hr{Ring(h, base, false), -std::numeric_limits<float>::infinity()};
    base += static_cast<uint32_t>(h.size());
    if (hr.ring.size() < 3) continue;
    for (uint32_t i : hr.ring) hr.maxX = std::max(hr.maxX, p[i].x);
    holes.push_back(std::move(hr));
  }
  std::stable_sort(holes.begin(), holes.end(), [](const HoleRing& a, const HoleRing& b) { return a.maxX > b.maxX; });
  for (const HoleRing& h : holes)
    if (!Bridge(poly, h.ring, p)) complete = false;

  // Ear clipping over a circular linked list of polygon positions.
  const size_t n = poly.size();
  std::vector<size_t> prev(n), next(n);
  for (size_t i = 0; i < n; ++i) {
    prev[i] = (i + n - 1) % n;
    next[i] = (i + 1) % n;
  }
  auto isEar = [&](size_t v) {
    const Vec2 a = p[poly[prev[v]]], b = p[poly[v]], c = p[poly[next[v]]];
    if (Cross(a, b, c) <= 0) return false;
    for (size_t k = next[next[v]]; k != prev[v]; k = next[k]) {
      const Vec2 q = p[poly[k]];
      if (q == a || q == b || q == c) continue;  // bridge copies of a corner
      if (InTriangle(q, a, b, c)) return false;
    }
    return true;
  };

  size_t remaining = n, v = 0, sinceLastClip = 0;
  while (remaining > 3) {
    const Vec2 a = p[poly[prev[v]]], b = p[poly[v]], c = p[poly[next[v]]];
    bool clip = false, emit = true;
    if (std::abs(Cross(a, b, c)) <= 1e-12 * (1.0 + glm::dot(c - a, c - a))) {
      // A collinear or repeated corner covers no area: drop it silently.
      clip = true;
      emit = false;
    } else if (isEar(v)) {
      clip = true;
    } else if (sinceLastClip > remaining) {
      // A full lap without an ear: the outline crosses itself. Cut anyway so
      // the loop ends, and report it.
      clip = true;
      complete = false;
    }
    if (clip) {
      if (emit) triangles.insert(triangles.end(), {poly[prev[v]], poly[v], poly[next[v]]});
      next[prev[v]] = next[v];
      prev[next[v]] = prev[v];
      --remaining;
      sinceLastClip = 0;
      v = prev[v];
    } else {
      v = next[v];
      ++sinceLastClip;
    }
  }
  const Vec2 a = p[poly[prev[v]]], b = p[poly[v]], c = p[poly[next[v]]];
  const double last = Cross(a, b, c);
  if (last > 0) triangles.insert(triangles.end(), {poly[prev[v]], poly[v], poly[next[v]]});
  else if (last < 0) complete = false;
  return complete;
}

}  // namespace platform
