// Inline layout loop of FontAtlas (measuring and drawing share it).
#pragma once

#include "platform/backend/gles/utf8.h"

namespace platform {

template <class Fn>
float FontAtlas::LayoutLine(int face, std::string_view utf8, float sizePx, Fn&& fn) const {
  if (faces_.empty()) return 0;
  const float scale = ScaleFor(sizePx);
  float pen = 0;
  char32_t previous = 0;
  size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = DecodeUtf8(utf8, pos);
    if (cp == U'\n') break;
    if (cp == U'\r') continue;
    // Kerning moves the pen before fn sees it, so the callback gets the final position. A '\r' is
    // skipped without changing `previous`, so the characters on either side of it still kern as a
    // pair.
    if (previous != 0) pen += KerningBakePx(face, previous, cp) * scale;
    const Glyph& glyph = Find(face, cp);
    fn(glyph, pen);
    pen += glyph.advance * scale;
    previous = cp;
  }
  return pen;
}

}  // namespace platform
