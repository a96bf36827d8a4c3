/*
 * Estimates text widths from per-character advances in em and keeps the process-wide pointer to
 * the metrics in use. That pointer starts at the built-in estimate and is never null, as Install
 * replaces null with it. BlockWidth cuts text at newlines and measures each piece with the metrics
 * it is given.
 */
#include "platform/ui/font_metrics.h"

#include <algorithm>

namespace platform {

namespace {

const ApproximateFontMetrics kApproximate;
const FontMetrics* g_active = &kApproximate;

}  // namespace

const FontMetrics& FontMetrics::Active() { return *g_active; }

void FontMetrics::Install(const FontMetrics* metrics) { g_active = metrics ? metrics : &kApproximate; }

float ApproximateFontMetrics::AdvanceEm(unsigned char c) {
  // Tested from the highest lead byte down, so each test needs only a lower bound.
  if (c >= 0xF0) return 1.0f;  // 4-byte sequence: emoji and rare CJK
  if (c >= 0xE0) return 1.0f;  // 3-byte sequence: CJK, kana
  if (c >= 0xC0) return 0.6f;  // 2-byte sequence: accented Latin, Cyrillic
  if (c == ' ') return 0.28f;
  if (c >= '0' && c <= '9') return 0.56f;
  switch (c) {
    case 'i': case 'j': case 'l': case 'I': case '!': case '.': case ',': case ':': case ';':
    case '\'': case '|':
      return 0.26f;
    case 'f': case 't': case 'r': case '(': case ')': case '[': case ']': case '-':
      return 0.36f;
    case 'm': case 'w': case 'M': case 'W': case '@':
      return 0.86f;
    default:
      break;
  }
  if (c >= 'A' && c <= 'Z') return 0.66f;
  return 0.54f;
}

float ApproximateFontMetrics::LineWidth(std::string_view line, float fontSize, bool bold) const {
  float em = 0;
  for (unsigned char c : line) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte: counted with its lead
    em += AdvanceEm(c);
  }
  // "Hi" at size 10 is 0.66 + 0.26 = 0.92 em, so 9.2 wide, or 9.752 in bold.
  return em * fontSize * (bold ? BOLD_WIDTH_FACTOR : 1.0f);
}

int LineCount(std::string_view text) {
  if (text.empty()) return 0;
  // A trailing newline opens one more line: "a\n" counts 2.
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

float BlockWidth(const FontMetrics& metrics, std::string_view text, float fontSize, bool bold) {
  float widest = 0;
  while (true) {
    const size_t end = text.find('\n');
    // On the last line end is npos, and substr then takes all that remains.
    widest = std::max(widest, metrics.LineWidth(text.substr(0, end), fontSize, bold));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return widest;
}

}  // namespace platform
