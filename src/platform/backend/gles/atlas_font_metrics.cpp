/*
 * Answers the UI model's text measurements from the font atlas; line height takes the regular face
 * even for bold text.
 */
#include "platform/backend/gles/atlas_font_metrics.h"

#include "platform/backend/gles/font_atlas.h"

namespace platform {

float AtlasFontMetrics::LineWidth(std::string_view line, float fontSize, bool bold) const {
  return atlas_.MeasureLineWidth(bold ? bold_ : regular_, line, fontSize);
}

float AtlasFontMetrics::LineHeight(float fontSize) const {
  return atlas_.LineMetrics(regular_, fontSize).LineHeight();
}

}  // namespace platform
