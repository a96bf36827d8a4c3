#include "platform/render/frustum.h"

namespace platform {

Frustum Frustum::FromViewProjection(const Mat4& m) {
  // Rows of the clip matrix (glm is column-major: m[col][row]). A clip-space
  // point is inside when -w <= x <= w etc.; each inequality is a plane in
  // world space (row3 +/- rowN).
  auto row = [&m](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes_[Left] = r3 + r0;
  f.planes_[Right] = r3 - r0;
  f.planes_[Bottom] = r3 + r1;
  f.planes_[Top] = r3 - r1;
  f.planes_[Near] = r3 + r2;
  f.planes_[Far] = r3 - r2;
  for (Vec4& p : f.planes_) {
    const float len = glm::length(Vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::Intersects(const Bounds& box) const {
  if (box.IsEmpty()) return false;
  for (const Vec4& p : planes_) {
    // The corner furthest along the plane normal: if even it is outside, all are.
    const Vec3 corner(p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                      p.z >= 0 ? box.max.z : box.min.z);
    if (glm::dot(Vec3(p), corner) + p.w < 0.0f) return false;
  }
  return true;
}

bool Frustum::Contains(Vec3 point) const {
  for (const Vec4& p : planes_)
    if (glm::dot(Vec3(p), point) + p.w < 0.0f) return false;
  return true;
}

}  // namespace platform
