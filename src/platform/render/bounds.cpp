#include "platform/render/bounds.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Bounds::Encapsulate(Vec3 point) {
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void Bounds::Encapsulate(const Bounds& other) {
  if (other.IsEmpty()) return;
  min = glm::min(min, other.min);
  max = glm::max(max, other.max);
}

void Bounds::Expand(float amount) {
  if (IsEmpty()) return;
  min -= Vec3(amount * 0.5f);
  max += Vec3(amount * 0.5f);
}

bool Bounds::Contains(Vec3 p) const {
  return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
}

bool Bounds::Intersects(const Bounds& o) const {
  if (IsEmpty() || o.IsEmpty()) return false;
  return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
         max.z >= o.min.z;
}

float Bounds::SegmentEntry(Vec3 a, Vec3 d) const {
  if (IsEmpty()) return 2;
  float t0 = 0, t1 = 1;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-9f) {
      if (a[k] < min[k] || a[k] > max[k]) return 2;
      continue;
    }
    float near = (min[k] - a[k]) / d[k], far = (max[k] - a[k]) / d[k];
    if (near > far) std::swap(near, far);
    t0 = std::max(t0, near);
    t1 = std::min(t1, far);
    if (t0 > t1) return 2;
  }
  return t0;
}

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  if (local.IsEmpty()) return Bounds::Empty();
  // Centre moves with the matrix; each world half-extent is the sum of the
  // local half-extents weighted by the absolute matrix entries (exact for a
  // box, and 8x cheaper than transforming the corners).
  const Vec3 c = Vec3(m * Vec4(local.Center(), 1.0f));
  const Vec3 e = local.Extents();
  Vec3 world(0.0f);
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 3; ++row) world[row] += std::abs(m[col][row]) * e[col];
  return {c - world, c + world};
}

}  // namespace platform
