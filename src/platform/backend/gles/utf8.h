// UTF-8 decoding for text drawing and measuring. Game texts come from data
// files, so malformed bytes must not stop a string: each bad sequence reads
// as one U+FFFD and decoding goes on at the next byte.
#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

inline constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// The code point starting at `pos`, advancing `pos` past it. Overlong forms,
// surrogates and values above U+10FFFF decode as REPLACEMENT_CHARACTER.
// `pos` must be < text.size().
char32_t DecodeUtf8(std::string_view text, size_t& pos);

}  // namespace platform
