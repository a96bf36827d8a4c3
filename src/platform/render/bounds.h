// Axis-aligned box in metres: the bounds of a mesh in its own space and of a
// renderer in the world, used for frustum culling and for picking. An empty
// box (min > max) is what you get before adding any point; it intersects
// nothing and transforms to another empty box.
#pragma once

#include "platform/math/math.h"

namespace platform {

struct Bounds {
  Vec3 min{1e30f};
  Vec3 max{-1e30f};

  // ---- construction ----
  static Bounds Empty() { return {}; }
  static Bounds FromCenterSize(Vec3 center, Vec3 size) { return {center - size * 0.5f, center + size * 0.5f}; }
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return {lo, hi}; }

  // ---- growing ----
  void Encapsulate(Vec3 point);
  void Encapsulate(const Bounds& other);
  void Expand(float amount);  // grows every side by amount / 2, like a size change

  // ---- reading ----
  bool IsEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return IsEmpty() ? Vec3(0.0f) : max - min; }
  Vec3 Extents() const { return Size() * 0.5f; }
  bool Contains(Vec3 point) const;       // boundary included
  bool Intersects(const Bounds& other) const;  // touching counts
  // Where the segment a + t d, t in 0..1, first enters the box: t (0 when a
  // is inside), or a value above 1 when it misses.
  float SegmentEntry(Vec3 a, Vec3 d) const;
  bool operator==(const Bounds&) const = default;
};

// The smallest axis-aligned box holding `local` after `transform` (any affine
// matrix: rotation, scale and mirroring included).
Bounds TransformBounds(const Bounds& local, const Mat4& transform);

}  // namespace platform
