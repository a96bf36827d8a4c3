// The signed distance field of one glyph of a TrueType/OpenType font, for the
// text atlas. The glyph's box is its outline's pixel box at `scale` grown by
// `paddingPx` on every side; each texel holds onEdge + valuePerPx * d,
// clamped to 0..255 and truncated, where d is the distance in pixels from the
// texel's centre to the outline, positive inside (non-zero winding). Same
// box, sampling and mapping as the distance fields stb_truetype makes (within
// one step of 255), over ten times faster, which matters as baking the atlas
// is most of start-up: curves are flattened to within a fiftieth of a pixel
// and every segment only visits the texels it can be nearest to (a texel
// further than the padding from every edge saturates anyway).
#pragma once

#include <cstdint>
#include <vector>

struct stbtt_fontinfo;

namespace platform {

struct GlyphField {
  int width = 0, height = 0;  // texels; 0 for a glyph without an outline (a space)
  int left = 0, top = 0;      // the box's top-left in pixels from the pen, y down
  std::vector<uint8_t> pixels;  // rows top-down
};

// False (and an empty field) when the glyph has no outline.
bool BakeGlyphSdf(const stbtt_fontinfo& font, int glyph, float scale, int paddingPx, int onEdge, float valuePerPx,
                  GlyphField& out);

}  // namespace platform
