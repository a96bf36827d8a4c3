/*
 * Measures a label through the active FontMetrics and copies its settings into a draw item,
 * reporting false when there is nothing to draw.
 */
#include "platform/ui/text.h"

#include "platform/ui/font_metrics.h"
#include "platform/ui/ui_draw_item.h"

namespace platform {

float Text::PreferredWidth() const { return BlockWidth(FontMetrics::Active(), text, fontSize, bold); }

float Text::PreferredHeight() const { return LineCount(text) * FontMetrics::Active().LineHeight(fontSize); }

bool Text::FillDrawItem(UiDrawItem& item, float groupAlpha) const {
  // The negated comparison also turns away a NaN font size.
  if (text.empty() || !(fontSize > 0)) return false;
  item.kind = UiDrawKind::Text;
  item.text = text;
  item.font = font;
  item.fontSize = fontSize;
  item.bold = bold;
  item.alignment = alignment;
  item.outline = outline;
  // Fades the item's copy, so the label's own settings stay unchanged.
  item.outline.color.a *= groupAlpha;
  item.shadow = shadow;
  item.shadow.color.a *= groupAlpha;
  return true;
}

}  // namespace platform
