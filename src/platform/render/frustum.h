// The six planes of a camera's view volume, for culling whole renderers by
// their world bounds before the backend issues a draw. Built from a
// view-projection matrix in GL clip convention (-w <= x, y, z <= w), which is
// what Camera produces; pure maths so tests can feed it tables of boxes.
#pragma once

#include "platform/math/math.h"
#include "platform/render/bounds.h"

namespace platform {

class Frustum {
 public:
  enum PlaneIndex { Left, Right, Bottom, Top, Near, Far, PlaneCount };

  // ---- construction ----
  Frustum() = default;  // all planes zero: contains everything
  static Frustum FromViewProjection(const Mat4& viewProjection);

  // ---- tests ----
  // Conservative: false only when the box lies wholly outside one plane, so a
  // box near a corner can pass while being just outside (never the reverse).
  bool Intersects(const Bounds& box) const;
  bool Contains(Vec3 point) const;

  // ---- inspection ----
  // (n, d) with |n| = 1; a point p is inside when dot(n, p) + d >= 0.
  const Vec4& Plane(int index) const { return planes_[index]; }

 private:
  Vec4 planes_[PlaneCount]{};
};

}  // namespace platform
