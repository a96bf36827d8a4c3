// Text measuring for layout (a label sized to its text, a panel that grows
// with a score) without a GPU. The model asks one process-wide FontMetrics;
// headless runs use the approximate one below, and the GL backend installs
// metrics read from the real font so layout matches what is drawn.
#pragma once

#include <string_view>

namespace platform {

class FontMetrics {
 public:
  virtual ~FontMetrics() = default;

  // ---- measuring (sizes in the same units as fontSize) ----
  // Advance width of one line (no '\n' in it), UTF-8.
  virtual float LineWidth(std::string_view line, float fontSize, bool bold) const = 0;
  // Distance from one baseline to the next.
  virtual float LineHeight(float fontSize) const = 0;

  // ---- the metrics in use ----
  static const FontMetrics& Active();
  // Not owned; must outlive its use. nullptr restores the approximate metrics.
  static void Install(const FontMetrics* metrics);
};

// Per-character widths of a typical rounded sans-serif: good to a few per
// cent for Latin text, one em per character for CJK. Deterministic, so
// headless layout repeats exactly.
class ApproximateFontMetrics final : public FontMetrics {
 public:
  static constexpr float BOLD_WIDTH_FACTOR = 1.06f;
  static constexpr float LINE_HEIGHT_EM = 1.2f;

  float LineWidth(std::string_view line, float fontSize, bool bold) const override;
  float LineHeight(float fontSize) const override { return fontSize * LINE_HEIGHT_EM; }
  // Advance of one character in em, by its first UTF-8 byte (ASCII exact
  // table; a 2-byte sequence counts 0.6 em, a 3- or 4-byte one 1 em).
  static float AdvanceEm(unsigned char leadByte);
};

// ---- multi-line helpers ----
int LineCount(std::string_view text);  // 1 + number of '\n'; 0 for empty text
float BlockWidth(const FontMetrics& metrics, std::string_view text, float fontSize, bool bold);  // widest line

}  // namespace platform
