#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// Touching shapes overlap; this much slack (metres) absorbs float rounding in
// the separating-axis sums so a box resting exactly against another counts.
constexpr float CONTACT_SLACK_M = 1e-5f;
// A line search over a capsule's sweep stops once the remaining bracket can
// hide less than this much distance (metres).
constexpr float SWEEP_TOLERANCE_M = 1e-4f;
constexpr int SWEEP_MAX_ITERATIONS = 60;
// Two box axes closer to parallel than this (squared sine of the angle) add
// no separating axis of their own: the face axes already cover that case.
constexpr float PARALLEL_AXES_SIN_SQ = 1e-6f;

Vec3 ToBoxLocal(Vec3 p, const WorldShape& box) {
  const Vec3 q = p - box.center;
  return {glm::dot(q, box.axes[0]), glm::dot(q, box.axes[1]), glm::dot(q, box.axes[2])};
}

float LocalPointBoxDistanceSq(Vec3 local, Vec3 e) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    const float over = std::abs(local[i]) - e[i];
    if (over > 0) sum += over * over;
  }
  return sum;
}

// True when the convex function f on [0, 1] (slope at most `lipschitz`) falls
// to zero or below somewhere. Golden-section search, cut short as soon as the
// slope bound proves the rest of the bracket stays above zero.
template <class F>
bool ConvexReachesZero(F f, float lipschitz) {
  const float f0 = f(0.0f);
  if (f0 <= 0) return true;
  if (lipschitz <= 0) return false;
  const float f1 = f(1.0f);
  if (f1 <= 0) return true;
  // Lowest point the two slope-bounded cones from the ends allow.
  if ((f0 + f1 - lipschitz) * 0.5f > 0) return false;
  constexpr float g = 0.6180339887f;
  float lo = 0, hi = 1;
  float x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  float v1 = f(x1), v2 = f(x2);
  for (int i = 0; i < SWEEP_MAX_ITERATIONS && (hi - lo) * lipschitz > SWEEP_TOLERANCE_M; ++i) {
    if (v1 <= 0 || v2 <= 0) return true;
    if (std::min(v1, v2) - lipschitz * (hi - lo) > 0) return false;
    if (v1 < v2) {
      hi = x2;
      x2 = x1;
      v2 = v1;
      x1 = hi - g * (hi - lo);
      v1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      v1 = v2;
      x2 = lo + g * (hi - lo);
      v2 = f(x2);
    }
  }
  // The bracket now hides at most the tolerance: closer than that is a touch.
  return std::min(v1, v2) <= SWEEP_TOLERANCE_M;
}

bool SphereCore(const WorldShape& s) { return s.kind == ShapeKind::Sphere; }

}  // namespace

// ---- making shapes ----

WorldShape MakeSphere(Vec3 center, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

WorldShape MakeCapsule(Vec3 center, Vec3 axisDirection, float radius, float halfSegment) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.center = center;
  s.axes[0] = SafeNormalize(axisDirection, axis::Up);
  s.radius = radius;
  s.halfSegment = halfSegment;
  return s;
}

WorldShape MakeBox(Vec3 center, Quat rotation, Vec3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  const Quat q = glm::normalize(rotation);
  s.axes[0] = q * axis::Right;
  s.axes[1] = q * axis::Up;
  s.axes[2] = q * axis::Forward;
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

// ---- bounds ----

Aabb ShapeBounds(const WorldShape& s) {
  switch (s.kind) {
    case ShapeKind::Sphere:
      return {s.center - Vec3(s.radius), s.center + Vec3(s.radius)};
    case ShapeKind::Capsule: {
      const Vec3 a = s.SegmentStart(), b = s.SegmentEnd();
      return {glm::min(a, b) - Vec3(s.radius), glm::max(a, b) + Vec3(s.radius)};
    }
    case ShapeKind::Box: {
      const Vec3 e = glm::abs(s.axes[0]) * s.halfExtents.x + glm::abs(s.axes[1]) * s.halfExtents.y +
                     glm::abs(s.axes[2]) * s.halfExtents.z;
      return {s.center - e, s.center + e};
    }
  }
  return {s.center, s.center};
}

Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

Aabb Translated(const Aabb& box, Vec3 offset) { return {box.min + offset, box.max + offset}; }

bool AabbsOverlap(const Aabb& a, const Aabb& b) {
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// ---- distance helpers ----

float PointSegmentDistanceSq(Vec3 p, Vec3 s0, Vec3 s1) {
  const Vec3 d = s1 - s0;
  const float len2 = glm::dot(d, d);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - s0, d) / len2, 0.0f, 1.0f) : 0.0f;
  const Vec3 q = s0 + d * t - p;
  return glm::dot(q, q);
}

float SegmentSegmentDistanceSq(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1) {
  // Closest points of two segments, degenerate (point) segments included.
  constexpr float kTiny = 1e-12f;
  const Vec3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) return glm::dot(r, r);
  if (a <= kTiny) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= kTiny) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2);
      const float denom = a * e - b * b;  // 0 when parallel: any s then works, take 0
      s = denom > kTiny * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const Vec3 gap = (p0 + d1 * s) - (q0 + d2 * t);
  return glm::dot(gap, gap);
}

float PointBoxDistanceSq(Vec3 p, const WorldShape& box) {
  return LocalPointBoxDistanceSq(ToBoxLocal(p, box), box.halfExtents);
}

float SegmentBoxDistanceSq(Vec3 p0, Vec3 p1, const WorldShape& box) {
  // Along the segment the squared distance is piecewise quadratic: each piece
  // lies between the parameters where the segment crosses a face plane, and
  // within it every axis is either inside its slab or beyond one fixed face.
  // The minimum of each piece is found in closed form.
  const Vec3 a = ToBoxLocal(p0, box);
  const Vec3 d = ToBoxLocal(p1, box) - a;
  const Vec3 e = box.halfExtents;
  float ts[8];
  int n = 0;
  ts[n++] = 0;
  ts[n++] = 1;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (float face : {-e[i], e[i]}) {
      const float t = (face - a[i]) / d[i];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  float best = LocalPointBoxDistanceSq(a, e);
  for (int k = 0; k + 1 < n; ++k) {
    const float ta = ts[k], tb = ts[k + 1];
    const float tm = 0.5f * (ta + tb);
    float qa = 0, qb = 0;  // t^2 and t coefficients of this piece
    for (int i = 0; i < 3; ++i) {
      const float x = a[i] + tm * d[i];
      float face;
      if (x > e[i])
        face = e[i];
      else if (x < -e[i])
        face = -e[i];
      else
        continue;  // inside the slab on this axis
      qa += d[i] * d[i];
      qb += 2 * d[i] * (a[i] - face);
    }
    const float t = qa > 0 ? std::clamp(-qb / (2 * qa), ta, tb) : tb;
    // Evaluate by clamping rather than through the coefficients: no
    // cancellation far from the box.
    best = std::min(best, LocalPointBoxDistanceSq(a + d * t, e));
    if (best == 0) break;
  }
  return best;
}

bool BoxesOverlap(const WorldShape& a, Vec3 travel, const WorldShape& b) {
  // Where along the sweep (s = 0 now, s = 1 at the start of the step) the
  // boxes overlap is the intersection, over all separating-axis candidates,
  // of the s-intervals in which their projections meet.
  const Vec3 d = b.center - a.center;
  float lo = 0, hi = 1;
  auto meets = [&](Vec3 axisDir) {
    const float ra = a.halfExtents.x * std::abs(glm::dot(a.axes[0], axisDir)) +
                     a.halfExtents.y * std::abs(glm::dot(a.axes[1], axisDir)) +
                     a.halfExtents.z * std::abs(glm::dot(a.axes[2], axisDir));
    const float rb = b.halfExtents.x * std::abs(glm::dot(b.axes[0], axisDir)) +
                     b.halfExtents.y * std::abs(glm::dot(b.axes[1], axisDir)) +
                     b.halfExtents.z * std::abs(glm::dot(b.axes[2], axisDir));
    const float reach = (ra + rb) * (1.0f + 1e-6f) + CONTACT_SLACK_M;
    const float c0 = glm::dot(d, axisDir);   // separation along the axis now
    const float w = glm::dot(travel, axisDir);  // ... grows by s * w going back in time
    if (std::abs(w) < 1e-9f) return std::abs(c0) <= reach;
    float s1 = (-reach - c0) / w, s2 = (reach - c0) / w;
    if (s1 > s2) std::swap(s1, s2);
    lo = std::max(lo, s1);
    hi = std::min(hi, s2);
    return lo <= hi;
  };
  for (int i = 0; i < 3; ++i)
    if (!meets(a.axes[i]) || !meets(b.axes[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vec3 c = glm::cross(a.axes[i], b.axes[j]);
      const float len2 = glm::dot(c, c);
      if (len2 < PARALLEL_AXES_SIN_SQ) continue;
      if (!meets(c / std::sqrt(len2))) return false;
    }
  return true;
}

// ---- overlap ----

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) { return SweptShapesOverlap(a, Vec3(0), b); }

bool SweptShapesOverlap(const WorldShape& a, Vec3 travel, const WorldShape& b) {
  // Order the pair sphere < capsule < box; swapping sides flips the travel.
  if (a.kind > b.kind) return SweptShapesOverlap(b, -travel, a);
  const float reach = a.radius + b.radius;
  const float moved = glm::length(travel);
  if (a.kind == ShapeKind::Box) return BoxesOverlap(a, travel, b);  // then b is a box too

  if (SphereCore(a)) {
    // A moving point sweeps a segment; that segment against b's core.
    const Vec3 from = a.center - travel, to = a.center;
    switch (b.kind) {
      case ShapeKind::Sphere:
        return PointSegmentDistanceSq(b.center, from, to) <= reach * reach;
      case ShapeKind::Capsule:
        return SegmentSegmentDistanceSq(from, to, b.SegmentStart(), b.SegmentEnd()) <= reach * reach;
      case ShapeKind::Box:
        return SegmentBoxDistanceSq(from, to, b) <= a.radius * a.radius;
    }
    return false;
  }

  // a is a capsule: its segment sweeps a parallelogram. The distance from the
  // segment, shifted back by s * travel, to b's convex core is convex in s.
  const Vec3 a0 = a.SegmentStart(), a1 = a.SegmentEnd();
  if (b.kind == ShapeKind::Capsule) {
    const Vec3 b0 = b.SegmentStart(), b1 = b.SegmentEnd();
    return ConvexReachesZero(
        [&](float s) {
          const Vec3 back = travel * s;
          return std::sqrt(SegmentSegmentDistanceSq(a0 - back, a1 - back, b0, b1)) - reach;
        },
        moved);
  }
  return ConvexReachesZero(
      [&](float s) {
        const Vec3 back = travel * s;
        return std::sqrt(SegmentBoxDistanceSq(a0 - back, a1 - back, b)) - a.radius;
      },
      moved);
}

}  // namespace platform
