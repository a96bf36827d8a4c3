/*
 * Works out an image's corner radius and fill and writes them to its draw item. The public queries
 * and the draw hook share the same helpers, so both follow the same rules.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

float Image::Multiplier() const {
  if (pixelsPerUnitMultiplier > 0) return pixelsPerUnitMultiplier;
  if (!warnedMultiplier_)
    Log::Warning("ui", "image '" + Node().Name() + "': pixelsPerUnitMultiplier " +
                           std::to_string(pixelsPerUnitMultiplier) + " is not positive; using 1");
  warnedMultiplier_ = true;
  return 1;
}

float Image::RadiusFor(Vec2 size) const {
  if (type == ImageType::Simple) return 0;
  return SlicedCornerRadius(cornerRadius, Multiplier(), size);
}

float Image::EffectiveCornerRadius() const {
  const RectTransform* rt = Rect();
  return RadiusFor(rt ? rt->Size() : Vec2(INFINITY, INFINITY));
}

float Image::EffectiveFill() const {
  if (type != ImageType::Filled) return 1;
  // clamp would pass NaN through, since comparisons with it are false; here it counts as empty.
  return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

bool Image::FillDrawItem(UiDrawItem& item, float groupAlpha) const {
  item.kind = UiDrawKind::Image;
  item.texture = sprite;
  item.imageType = type;
  item.fillAmount = EffectiveFill();
  // Uses the size already in the item, which avoids resolving the layout again through Rect().
  item.cornerRadius = RadiusFor(item.localSize);
  // A bar at fill 0 is skipped altogether.
  return item.fillAmount > 0;
}

}  // namespace platform
