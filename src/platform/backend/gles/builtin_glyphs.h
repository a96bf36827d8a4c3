// A last-resort glyph set for when no font file could be read: 5x7 block
// letters (digits, capitals, common punctuation) turned into distance fields
// so they go through the same text shader as real fonts. Lower-case letters
// are drawn with the capitals.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct BlockGlyph {
  char32_t codepoint;
  const char* rows[7];  // top to bottom, '#' = ink, 5 columns each
};

inline constexpr int BLOCK_GLYPH_COLUMNS = 5;
inline constexpr int BLOCK_GLYPH_ROWS = 7;

std::span<const BlockGlyph> BlockGlyphs();

// Signed distance field of `glyph` with each block `cellPx` texels square and
// `paddingPx` of margin around it; values as stb_truetype's (onEdge on the
// outline, `valuePerPx` more per texel inside, less outside). Rows top-down.
// Output size: (5 * cellPx + 2 * paddingPx) x (7 * cellPx + 2 * paddingPx).
std::vector<uint8_t> BlockGlyphSdf(const BlockGlyph& glyph, int cellPx, int paddingPx, int onEdge, float valuePerPx);

}  // namespace platform
