// The contract between the UI model and whatever draws it. UiSystem::
// CollectDrawList fills a vector of these in draw order: canvases by
// sortingOrder (ties: hierarchy order), then depth first through each canvas
// (a parent before its children, earlier siblings before later ones), so
// drawing them front to back of the list with alpha blending gives the
// intended picture. Nested canvases without overrideSorting are drawn inline;
// with it, as a separate canvas of their own sortingOrder.
//
// Geometry: `corners` are the element's rect (bottom-left, top-left,
// top-right, bottom-right of its local rect) mapped to screen pixels (origin
// bottom-left, z = 0) or, when worldSpace, to world positions. The rect can be
// rotated, scaled or mirrored, so the drawer maps a local point (u, v) in
// [0, localSize.x] x [0, localSize.y] to
//   corners[0] + (corners[3] - corners[0]) * u / localSize.x
//              + (corners[1] - corners[0]) * v / localSize.y
// and builds rounded corners, fill clipping and glyph layout in local units
// (cornerRadius, fontSize, outline width and shadow offset are all local
// units). unitScale says how many pixels (or world units) one local unit is,
// for picking a glyph raster size.
//
// Colours have the button tint and the alpha of every CanvasGroup above
// already multiplied in; items that would draw nothing (alpha 0 everywhere,
// empty text, zero fill) are left out. Views point into the graphics' own
// strings: valid until game code next changes them, which is after drawing.
// World-space items are flagged so the drawer can draw them in its 3D pass.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/math/math.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_types.h"

namespace platform {

class Canvas;
class Graphic;

enum class UiDrawKind : uint8_t {
  Image,     // rounded/filled rect, optionally textured with `texture` (a sprite name)
  RawImage,  // rect showing the `uv` part of a texture (`textureId` or `texture`)
  Text,      // `text` laid out in the rect by `alignment`
};

struct UiDrawItem {
  // ---- every kind ----
  UiDrawKind kind = UiDrawKind::Image;
  bool worldSpace = false;
  std::array<Vec3, 4> corners{};  // BL, TL, TR, BR; pixels (z 0) or world
  Vec2 localSize{0, 0};           // the rect in local units
  float unitScale = 1;            // pixels (world units) per local unit along the x edge
  Rgba color{1, 1, 1, 1};         // graphic colour x tint, alpha x group alpha
  int sortingOrder = 0;           // of the canvas entry the item belongs to
  const Canvas* canvas = nullptr; // that canvas entry (root, or nested with overrideSorting)
  const Graphic* source = nullptr;

  // ---- Image and RawImage ----
  std::string_view texture;       // sprite / texture name; empty = plain colour
  uint32_t textureId = 0;         // RawImage backend handle (0: use the name)
  UiRect uv{{0, 0}, {1, 1}};      // texture coordinates over the rect (RawImage)
  ImageType imageType = ImageType::Simple;
  float fillAmount = 1;           // draw x in [0, fillAmount * localSize.x] only; 1 unless Filled
  float cornerRadius = 0;         // local units; already divided by the pixels-per-unit multiplier

  // ---- Text ----
  std::string_view text;
  std::string_view font;          // empty = the game's font
  float fontSize = 0;             // local units
  bool bold = false;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  TextOutline outline;            // colour alpha x group alpha
  TextShadow shadow;              // colour alpha x group alpha
};

}  // namespace platform
