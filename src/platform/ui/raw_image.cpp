/*
 * Copies the texture name, handle and uv rect into the draw item and always asks to be drawn.
 */
#include "platform/ui/raw_image.h"

#include "platform/ui/ui_draw_item.h"

namespace platform {

bool RawImage::FillDrawItem(UiDrawItem& item, float groupAlpha) const {
  item.kind = UiDrawKind::RawImage;
  item.texture = texture;
  item.textureId = textureId;
  item.uv = uvRect;
  return true;
}

}  // namespace platform
