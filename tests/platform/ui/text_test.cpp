// Measuring text through the pluggable metrics: the label API sizes by
// whatever metrics are installed, and the headless approximation behaves
// like a font (wider glyphs, bold, lines, multi-byte characters).
#include <gtest/gtest.h>

#include "platform/ui/font_metrics.h"
#include "ui_test_support.h"

using namespace platform;
using namespace ui_test;

namespace {

// Every character (code unit) half an em; lines 1.5 em apart.
class Monospace : public FontMetrics {
 public:
  float LineWidth(std::string_view line, float fontSize, bool bold) const override {
    return line.size() * fontSize * 0.5f + (bold ? 1.0f : 0.0f);
  }
  float LineHeight(float fontSize) const override { return fontSize * 1.5f; }
};

struct InstalledMetrics {
  explicit InstalledMetrics(const FontMetrics* m) { FontMetrics::Install(m); }
  ~InstalledMetrics() { FontMetrics::Install(nullptr); }
};

}  // namespace

TEST(Text, PreferredSizeComesFromTheInstalledMetrics) {
  UiScene ui;
  Text* label = ui.Box<Text>("label", nullptr, {360, 640}, {10, 10});
  label->fontSize = 20;
  label->text = "abcd\nab\nabcdef";
  const float approximateWidth = label->PreferredWidth();
  {
    Monospace mono;
    InstalledMetrics installed(&mono);
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 60) << "the widest of three lines";
    EXPECT_FLOAT_EQ(label->PreferredHeight(), 90);
    label->bold = true;
    EXPECT_FLOAT_EQ(label->PreferredWidth(), 61);
    label->bold = false;
    // The canonical use: size a rect to its label.
    label->Rect()->SetSizeWithCurrentAnchors(RectAxis::Horizontal, label->PreferredWidth());
    EXPECT_FLOAT_EQ(label->Rect()->ScreenRect().Width(), 60);
  }
  EXPECT_FLOAT_EQ(label->PreferredWidth(), approximateWidth) << "uninstalling restores the approximation";
  label->text.clear();
  EXPECT_EQ(label->PreferredWidth(), 0);
  EXPECT_EQ(label->PreferredHeight(), 0);
}

TEST(Text, ApproximateMetricsOrderGlyphsLikeAFont) {
  const ApproximateFontMetrics m;
  EXPECT_GT(m.LineWidth("WWW", 10, false), m.LineWidth("nnn", 10, false));
  EXPECT_GT(m.LineWidth("nnn", 10, false), m.LineWidth("iii", 10, false));
  EXPECT_GT(m.LineWidth("Score", 10, true), m.LineWidth("Score", 10, false));
  EXPECT_FLOAT_EQ(m.LineWidth("Score", 20, false), 2 * m.LineWidth("Score", 10, false));
  // A multi-byte character counts once, not once per byte.
  EXPECT_FLOAT_EQ(m.LineWidth("\xC3\xA9", 10, false), 6.0f);        // e acute, 2 bytes
  EXPECT_FLOAT_EQ(m.LineWidth("\xE3\x81\x82", 10, false), 10.0f);   // hiragana a, 3 bytes
  EXPECT_EQ(m.LineWidth("", 10, false), 0);
  EXPECT_EQ(LineCount(""), 0);
  EXPECT_EQ(LineCount("a"), 1);
  EXPECT_EQ(LineCount("a\n"), 2);
  EXPECT_FLOAT_EQ(BlockWidth(m, "iii\nWWW\nnn", 10, false), m.LineWidth("WWW", 10, false));
}
