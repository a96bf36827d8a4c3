// World-space collision shapes and the overlap maths behind triggers. Kept as
// small pure functions over plain structs so tests can feed them tables of
// placements without building a scene, and so the physics world can test a
// pair without knowing which component produced each shape.
//
// Every shape is a "core" (a point, a segment or a box) plus a radius: a
// sphere is a point with a radius, a capsule a segment with a radius, a box a
// box with radius 0. Two shapes overlap when the distance between their cores
// is at most the sum of their radii; touching counts as overlapping.
//
// Sweeps: a fast mover is tested over its whole step, not just where it ends.
// `travel` is how far shape `a` moved during the step relative to `b`; the
// test asks whether `a` placed anywhere on the way from (current - travel) to
// current meets `b`. Only translation is swept; rotation is taken at the end
// of the step (a trigger does not spin far in 0.02 s).
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace platform {

enum class ShapeKind : uint8_t { Sphere, Capsule, Box };

struct Aabb {
  Vec3 min{0, 0, 0};
  Vec3 max{0, 0, 0};
  bool operator==(const Aabb&) const = default;
};

struct WorldShape {
  ShapeKind kind = ShapeKind::Sphere;
  Vec3 center{0, 0, 0};                          // world, metres
  Vec3 axes[3] = {axis::Right, axis::Up, axis::Forward};  // box: orthonormal frame; capsule: axes[0] is the segment
  Vec3 halfExtents{0, 0, 0};                     // box only, metres along axes
  float radius = 0;                              // sphere and capsule, metres
  float halfSegment = 0;                         // capsule: half the length of its core segment, metres
  bool operator==(const WorldShape&) const = default;

  Vec3 SegmentStart() const { return center - axes[0] * halfSegment; }  // capsule core ends
  Vec3 SegmentEnd() const { return center + axes[0] * halfSegment; }
};

// ---- making shapes ----
WorldShape MakeSphere(Vec3 center, float radius);
// `axisDirection` need not be unit length; a zero direction falls back to up.
WorldShape MakeCapsule(Vec3 center, Vec3 axisDirection, float radius, float halfSegment);
WorldShape MakeBox(Vec3 center, Quat rotation, Vec3 halfExtents);

// ---- bounds ----
Aabb ShapeBounds(const WorldShape& shape);
Aabb Union(const Aabb& a, const Aabb& b);
Aabb Translated(const Aabb& box, Vec3 offset);
bool AabbsOverlap(const Aabb& a, const Aabb& b);  // touching counts

// ---- overlap ----
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
// Did `a`, moving by `travel` during the step and ending where it is now, meet
// the static `b` anywhere on the way? Exact for every pair of kinds except
// capsule against capsule or box, which are found by a convex line search
// accurate to about 0.1 mm.
bool SweptShapesOverlap(const WorldShape& a, Vec3 travel, const WorldShape& b);

// ---- distance helpers (exposed for tests) ----
float PointSegmentDistanceSq(Vec3 p, Vec3 s0, Vec3 s1);
float SegmentSegmentDistanceSq(Vec3 p0, Vec3 p1, Vec3 q0, Vec3 q1);
float PointBoxDistanceSq(Vec3 p, const WorldShape& box);
float SegmentBoxDistanceSq(Vec3 p0, Vec3 p1, const WorldShape& box);
// Separating-axis test of two oriented boxes, `a` swept by `travel`.
bool BoxesOverlap(const WorldShape& a, Vec3 travel, const WorldShape& b);

}  // namespace platform
