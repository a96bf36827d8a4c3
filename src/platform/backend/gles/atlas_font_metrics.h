// The UI model's FontMetrics answered from the baked font atlas, so layout
// (a label sized to its text) measures exactly what the batcher draws. The
// backend installs one while it lives.
#pragma once

#include <string_view>

#include "platform/ui/font_metrics.h"

namespace platform {

class FontAtlas;

class AtlasFontMetrics final : public FontMetrics {
 public:
  // Faces used for plain and for bold text.
  AtlasFontMetrics(const FontAtlas& atlas, int regularFace, int boldFace)
      : atlas_(atlas), regular_(regularFace), bold_(boldFace) {}

  float LineWidth(std::string_view line, float fontSize, bool bold) const override;
  float LineHeight(float fontSize) const override;

 private:
  const FontAtlas& atlas_;
  int regular_;
  int bold_;
};

}  // namespace platform
