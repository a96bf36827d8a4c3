/*
 * Decodes one code point per call from its lead byte and continuation bytes, moving `pos` on by at
 * least one byte even for bad input, so a loop over a string ends.
 */
#include "platform/backend/gles/utf8.h"

namespace platform {

char32_t DecodeUtf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  int extra;
  char32_t cp;
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;  // a stray continuation byte or an invalid lead
    return REPLACEMENT_CHARACTER;
  }
  for (int i = 1; i <= extra; ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
      pos += i;  // resume at the byte that broke the sequence
      return REPLACEMENT_CHARACTER;
    }
    // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  pos += static_cast<size_t>(extra) + 1;
  // Checked after `pos` has moved, so a complete but forbidden sequence is skipped whole.
  if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return REPLACEMENT_CHARACTER;
  return cp;
}

}  // namespace platform
