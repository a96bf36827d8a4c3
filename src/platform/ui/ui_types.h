// Small value types shared by the graphics and by the draw list handed to the
// drawer, kept apart so the draw-list header does not pull in components.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace platform {

// How an Image fills its rect.
enum class ImageType : uint8_t {
  Simple,  // the sprite (or colour) stretched over the rect, square corners
  Sliced,  // corners keep their size (cornerRadius) at any rect size
  Filled,  // like Sliced, but only the left fillAmount of the rect is drawn
};

// Where a text block sits inside its rect.
enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// Horizontal part of an anchor: 0 left, 0.5 centre, 1 right.
float AnchorX(TextAnchor anchor);
// Vertical part: 0 bottom, 0.5 middle, 1 top.
float AnchorY(TextAnchor anchor);

// A ring drawn around every glyph, `width` local units thick.
struct TextOutline {
  bool enabled = false;
  Rgba color{0, 0, 0, 1};
  float width = 2;  // local units (canvas pixels before the canvas scale)
};

// A copy of the glyphs drawn under the text, moved by `offset`.
struct TextShadow {
  bool enabled = false;
  Rgba color{0, 0, 0, 0.5f};
  Vec2 offset{2, -2};  // local units, y up (the default falls to the lower right)
};

}  // namespace platform
