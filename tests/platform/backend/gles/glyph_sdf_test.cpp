// The text atlas's distance fields against stb_truetype's own, which they
// replace for speed: the same box and, texel for texel, the same value
// within one step, for every printable glyph of the shipped faces.
#include <gtest/gtest.h>

#include <stb/stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/backend/gles/font_atlas.h"
#include "platform/backend/gles/glyph_sdf.h"

namespace platform {
namespace {

// Bakes each glyph twice from one stbtt_fontinfo, with the same scale, padding, edge value and
// slope, once through the library and once through BakeGlyphSdf, then compares the two results.
// The space is checked apart after the loop, as a glyph with nothing to draw.
TEST(GlyphSdfTest, MatchesTheLibrarysFieldWithinOneStep) {
  for (const FontSource& source : FontAtlas::DefaultSources()) {
    std::ifstream file(source.path, std::ios::binary);
    // The skip returns from the whole test, so one missing face also leaves the faces after it
    // unchecked.
    if (!file) GTEST_SKIP() << "no " << source.path << " on this machine";
    // stbtt_InitFont keeps a pointer into these bytes and copies nothing, so data must outlive
    // info.
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    ASSERT_NE(stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)), 0);
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, FontAtlas::BAKE_EM_PX);
    // Starts past the space (0x20), for which the library returns null, and ends at '~' (0x7E).
    for (int cp = 0x21; cp < 0x7F; ++cp) {
      const int glyph = stbtt_FindGlyphIndex(&info, cp);
      int w = 0, h = 0, x = 0, y = 0;
      unsigned char* expected = stbtt_GetGlyphSDF(&info, scale, glyph, FontAtlas::SDF_PADDING_PX, FontAtlas::SDF_ON_EDGE,
                                                   FontAtlas::SDF_VALUE_PER_PX, &w, &h, &x, &y);
      ASSERT_NE(expected, nullptr);
      GlyphField field;
      ASSERT_TRUE(BakeGlyphSdf(info, glyph, scale, FontAtlas::SDF_PADDING_PX, FontAtlas::SDF_ON_EDGE,
                               FontAtlas::SDF_VALUE_PER_PX, field));
      EXPECT_EQ(field.width, w);
      EXPECT_EQ(field.height, h);
      EXPECT_EQ(field.left, x);
      EXPECT_EQ(field.top, y);
      int worst = 0;
      // The size condition prevents reads past the end of field.pixels when the boxes differ.
      for (int i = 0; i < w * h && field.pixels.size() == static_cast<size_t>(w * h); ++i)
        worst = std::max(worst, std::abs(int(expected[i]) - int(field.pixels[i])));
      EXPECT_LE(worst, 1) << source.name << " '" << static_cast<char>(cp) << "'";
      stbtt_FreeSDF(expected, nullptr);
    }
    GlyphField space;
    EXPECT_FALSE(BakeGlyphSdf(info, stbtt_FindGlyphIndex(&info, ' '), scale, 8, 128, 16.0f, space));
    EXPECT_EQ(space.width, 0);
  }
}

}  // namespace
}  // namespace platform
