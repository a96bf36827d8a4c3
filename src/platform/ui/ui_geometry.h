// The UI's 2D maths as small pure functions, so layout and hit testing can be
// checked with tables before any node exists. Units: a rect lives in the
// local units of its element (canvas units, which become pixels through the
// canvas scale); y goes up, as on screen.
#pragma once

#include <array>

#include "platform/math/math.h"

namespace platform {

// Axis-aligned rectangle: bottom-left corner and size.
struct UiRect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};

  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  float Width() const { return size.x; }
  float Height() const { return size.y; }
  bool Contains(Vec2 p) const;  // edges included
  bool operator==(const UiRect&) const = default;
};

enum class RectAxis : uint8_t { Horizontal = 0, Vertical = 1 };

// Where a child rect sits inside its parent: its local rect (origin at its
// pivot) and the position of that pivot in the parent's local units.
struct RectPlacement {
  UiRect rect;
  Vec2 pivotPosition{0, 0};
};

// ---- layout ----
// size = parent size * (anchorMax - anchorMin) + sizeDelta; the pivot sits at
// the point of the anchor box given by the pivot fractions, moved by
// anchoredPosition. Equal anchors give a fixed-size rect hanging from one
// point of the parent; spread anchors stretch with it.
RectPlacement LayoutInParent(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot,
                             Vec2 anchoredPosition, Vec2 sizeDelta);
// The anchoredPosition that puts the pivot at `pivotPosition` (parent units).
Vec2 AnchoredPositionFor(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pivotPosition);
// The sizeDelta component that gives the rect `size` along `axis`.
float SizeDeltaFor(const UiRect& parent, Vec2 anchorMin, Vec2 anchorMax, RectAxis axis, float size);

// ---- transforms ----
// Local units of a child -> local units of its parent: translate to the pivot
// position, rotate (node rotation; about z on screen), scale (node scale x/y).
Mat4 ChildToParent(Vec2 pivotPosition, Quat rotation, Vec3 scale);
// Corners of a rect mapped by m, in the order bottom-left, top-left,
// top-right, bottom-right (before rotation).
std::array<Vec3, 4> MapCorners(const Mat4& m, const UiRect& rect);
// Inverse of the z = 0 plane part of m (x, y -> x, y). False when the map
// squashes the plane to a line (zero scale, edge-on tilt).
bool InversePlanar(const Mat4& m, Mat4& inverse);

// ---- hit testing ----
// Point in the convex quad given by four corners in order (either winding);
// edges included. A quad of zero area contains nothing.
bool QuadContains(const std::array<Vec3, 4>& corners, Vec2 p);

// ---- rounded corners ----
// Radius a sliced rect draws with, in local units: cornerRadius (pixels at
// multiplier 1) divided by the pixels-per-unit multiplier, clamped to half the
// shorter side so opposite corners never overlap. 0 for a non-positive
// radius or multiplier.
float SlicedCornerRadius(float cornerRadius, float pixelsPerUnitMultiplier, Vec2 rectSize);

// ---- canvas scaling ----
// Canvas-units-to-pixels factor that fits a layout designed for `reference`
// pixels onto `screen` pixels: the geometric blend of the width ratio and the
// height ratio, weighted by `matchWidthOrHeight` (0 = follow the width,
// 1 = follow the height, 0.5 = halfway in log space, so a screen twice as
// wide and equally tall scales by sqrt 2). Returns 1 for non-positive sizes.
float ScaleForScreen(Vec2 screen, Vec2 reference, float matchWidthOrHeight);
// The largest factor at which the whole `reference` rect fits on `screen`
// (the smaller of the two ratios). Returns 1 for non-positive sizes.
float ScaleToFit(Vec2 screen, Vec2 reference);

}  // namespace platform
