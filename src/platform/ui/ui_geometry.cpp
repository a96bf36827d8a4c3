/*
 * Places child rects in their parents, builds and inverts their transforms, tests points against
 * mapped quads, and derives corner radii and canvas scales. Results depend on the arguments alone.
 * LayoutInParent puts a rect's origin at its pivot, which is the point ChildToParent translates
 * to, so the two fit together. MapCorners returns corners in the ring order that QuadContains
 * walks.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool UiRect::Contains(Vec2 p) const {
  const Vec2 hi = Max();
  return p.x >= min.x && p.y >= min.y && p.x <= hi.x && p.y <= hi.y;
}

// ---- layout ----

RectPlacement LayoutInParent(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                             Vec2 anchoredPosition, Vec2 sizeDelta) {
  // Parent width 200, anchors 0.25 to 0.75 and sizeDelta -20 give 200 * 0.5 - 20 = 80.
  const Vec2 size = parent.size * (anchorMax - anchorMin) + sizeDelta;
  const Vec2 anchorPoint = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
  RectPlacement out;
  // With pivot 0.5 a width of 80 runs from -40 to 40, so local (0, 0) is the pivot at any size.
  out.rect = UiRect{-pivot * size, size};
  out.pivotPosition = anchorPoint + anchoredPosition;
  return out;
}

Vec2 AnchoredPositionFor(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pivotPosition) {
  // Must stay the same anchor point as in LayoutInParent, whose last addition this undoes.
  const Vec2 anchorPoint = parent.min + parent.size * (anchorMin + (anchorMax - anchorMin) * pivot);
  return pivotPosition - anchorPoint;
}

float SizeDeltaFor(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, RectAxis axis, float size) {
  const int i = static_cast<int>(axis);
  return size - parent.size[i] * (anchorMax[i] - anchorMin[i]);
}

// ---- transforms ----

Mat4 ChildToParent(Vec2 pivotPosition, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(rotation);
  // Scaling the columns of the rotation makes the scale act first, along the child's own axes.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(pivotPosition, 0.0f, 1.0f);
  return m;
}

std::array<Vec3, 4> MapCorners(const Mat4& m, const UiRect& rect) {
  const Vec2 lo = rect.min, hi = rect.Max();
  auto map = [&m](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
  return {map(lo.x, lo.y), map(lo.x, hi.y), map(hi.x, hi.y), map(hi.x, lo.y)};
}

bool InversePlanar(const Mat4& m, Mat4& inverse) {
  // The plane z = 0 maps by columns 0, 1 (axes) and 3 (origin), seen in x/y.
  const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1];
  const float det = a * d - b * c;
  // The determinant is the signed area scale of the plane, negative when mirrored, hence the abs.
  // On failure `inverse` is left untouched.
  if (std::abs(det) < 1e-12f) return false;
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  const Vec2 t(m[3][0], m[3][1]);
  inverse = Mat4(1.0f);
  inverse[0][0] = ia;
  inverse[0][1] = ib;
  inverse[1][0] = ic;
  inverse[1][1] = id;
  // Chosen so that the translation of m maps back to (0, 0).
  inverse[3][0] = -(ia * t.x + ic * t.y);
  inverse[3][1] = -(ib * t.x + id * t.y);
  return true;
}

// ---- hit testing ----

bool QuadContains(const std::array<Vec3, 4>& c, Vec2 p) {
  // Same side of all four edges; the sign of the area picks the winding, so
  // mirrored (negative scale) rects test like any other.
  float area = 0;
  // Sums to twice the signed area. Corners in MapCorners order run clockwise, so an unmirrored
  // rect gives a negative sum.
  for (int i = 0; i < 4; ++i) {
    const Vec3& a = c[i];
    const Vec3& b = c[(i + 1) % 4];
    area += a.x * b.y - b.x * a.y;
  }
  if (std::abs(area) < 1e-9f) return false;
  const float side = area > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i) {
    const Vec2 a(c[i]), b(c[(i + 1) % 4]);
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    // A cross product of 0 lies on the edge line and counts as inside.
    if (cross * side < 0) return false;
  }
  return true;
}

// ---- rounded corners ----

float SlicedCornerRadius(float cornerRadius, float multiplier, Vec2 size) {
  if (!(cornerRadius > 0) || !(multiplier > 0)) return 0;
  // Radius 30 at multiplier 2 on a 20 x 50 rect: min(15, 10) = 10.
  return std::min(cornerRadius / multiplier, 0.5f * std::min(std::abs(size.x), std::abs(size.y)));
}

// ---- canvas scaling ----

float ScaleForScreen(Vec2 screen, Vec2 reference, float matchWidthOrHeight) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screen.x / reference.x);
  const float logH = std::log2(screen.y / reference.y);
  // Ratios 4 and 1 at weight 0.5 have logs 2 and 0, which blend to 1 and give a scale of 2, not
  // the plain average 2.5.
  return std::exp2(logW + (logH - logW) * t);
}

float ScaleToFit(Vec2 screen, Vec2 reference) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1.0f;
  return std::min(screen.x / reference.x, screen.y / reference.y);
}

}  // namespace platform
