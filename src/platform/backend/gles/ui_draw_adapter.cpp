/*
 * Translates UI draw items into batcher calls, one call per item. AppendUiDrawList turns an item's
 * four corners into a frame, so sizes, radii and offsets pass through in the item's local units,
 * and asks FaceForText for the face of each text item. Nothing is kept between calls, and the
 * caller opens and ends the batcher's frame.
 */
#include "platform/backend/gles/ui_draw_adapter.h"

#include <string>

#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/ui_batcher.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

// For font "title" in bold the names tried are "title-bold", "title", then "bold": a missing bold
// cut keeps the family and loses the weight.
int FaceForText(const FontAtlas& fonts, std::string_view font, bool bold) {
  auto find = [&](std::string_view name) { return fonts.FindFace(name); };
  if (!font.empty()) {
    if (bold) {
      std::string boldName = std::string(font) + "-bold";
      if (int i = find(boldName); i >= 0) return i;
    }
    if (int i = find(font); i >= 0) return i;
  }
  int i = find(bold ? "bold" : "regular");
  // Face 0 is the last resort, so the result is never negative.
  return i >= 0 ? i : 0;
}

int AppendUiDrawList(std::span<const UiDrawItem> items, UiBatcher& batcher, const FontAtlas& fonts,
                     const UiTextureLookup& textures, UiItemSpace space) {
  const bool world = space == UiItemSpace::World;
  int drawn = 0;
  for (const UiDrawItem& item : items) {
    if (item.worldSpace != world) continue;
    const UiFrame frame = UiFrame::FromCorners(item.corners, item.localSize);
    switch (item.kind) {
      case UiDrawKind::Image:
      case UiDrawKind::RawImage: {
        RectStyle style;
        style.colour = item.color;
        style.cornerRadius = item.cornerRadius;
        style.fillAmount = item.fillAmount;
        GLuint texture = 0;
        // An empty std::function throws when called, hence the test of `textures`; the texture
        // then stays 0 and the plain shape is drawn.
        if ((item.textureId != 0 || !item.texture.empty()) && textures) texture = textures(item.texture, item.textureId);
        UvRect uv;
        if (item.kind == UiDrawKind::RawImage) {
          Vec2 max = item.uv.Max();
          uv = {item.uv.min.x, item.uv.min.y, max.x, max.y};
        }
        batcher.AddImage(frame, item.localSize, texture, uv, style);
        break;
      }
      case UiDrawKind::Text: {
        TextStyle style;
        style.face = FaceForText(fonts, item.font, item.bold);
        style.size = item.fontSize;
        style.colour = item.color;
        // A fully transparent outline keeps the style's width of 0.
        if (item.outline.enabled && item.outline.color.a > 0) {
          style.outline = item.outline.width;
          style.outlineColour = item.outline.color;
        }
        if (item.shadow.enabled && item.shadow.color.a > 0) {
          style.shadowOffset = item.shadow.offset;
          style.shadowColour = item.shadow.color;
        }
        batcher.AddTextInBox(frame, item.localSize, item.text, style,
                             {AnchorX(item.alignment), AnchorY(item.alignment)});
        break;
      }
    }
    ++drawn;
  }
  return drawn;
}

}  // namespace platform
