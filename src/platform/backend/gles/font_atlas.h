// The game's text faces baked once into one signed-distance-field atlas, plus
// everything needed to lay text out: advances, kerning, line metrics and
// measuring. Glyphs are baked large (BAKE_EM_PX) as distance fields so
// one texture draws crisp text at any size, and an outline or a soft shadow is
// only a different threshold in the shader. All faces share the atlas so the
// UI draws text of every face in one batch.
//
// This class is CPU only (no GL): the UI model measures with it and tests run
// it without a window. Sizes are em sizes (the font size of a text style);
// "bake px" are pixels of the atlas, where one em is BAKE_EM_PX. The public
// measuring calls take an em size in any unit and answer in that unit.
//
// Robustness: a missing or corrupt font file is logged once under "text"
// naming the file; its face then draws with the first face that did load, and
// when none loaded, with a small built-in block-letter set (digits, letters,
// common punctuation) so scores and buttons stay readable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct FontSource {
  std::string name;  // how callers ask for the face: "regular", "bold"
  std::string path;  // a TrueType/OpenType file
};

// Where a glyph is in the atlas and how it sits on the baseline.
struct Glyph {
  char32_t codepoint = 0;
  float advance = 0;  // bake px from this pen position to the next
  // Quad relative to the pen on the baseline, bake px, y up; includes the
  // distance-field padding around the ink.
  float left = 0, bottom = 0, right = 0, top = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas texture coordinates, v0 at the bottom
  bool HasQuad() const { return right > left && top > bottom; }
};

struct FontLineMetrics {
  float ascent = 0;   // above the baseline
  float descent = 0;  // below the baseline, negative
  float lineGap = 0;  // extra space between lines
  float LineHeight() const { return ascent - descent + lineGap; }  // baseline to baseline
};

class FontAtlas {
 public:
  static constexpr float BAKE_EM_PX = 64.0f;         // one em in the atlas, bake px
  static constexpr int SDF_PADDING_PX = 8;           // distance range each side of an edge, bake px
  static constexpr int SDF_ON_EDGE = 128;            // atlas value exactly on the outline
  static constexpr float SDF_VALUE_PER_PX = 16.0f;   // atlas value change per bake px of distance
  static constexpr int ATLAS_WIDTH_PX = 1024;

  // ---- building ----
  // Bakes every source, in order (face index = position in `sources`).
  // Returns false when no source loaded and the built-in glyphs are used.
  bool Build(std::span<const FontSource> sources);
  // Build, with the baked atlas kept in `cacheFile` between launches (empty:
  // no cache). The file's key covers the game's version, the baker's
  // constants and every source's name, path and bytes, so an edited or
  // replaced font is baked again; a missing, stale or damaged file is baked
  // afresh and written again.
  bool Build(std::span<const FontSource> sources, const std::string& cacheFile);
  bool CameFromCache() const { return fromCache_; }
  // DejaVu Sans regular and bold from the system font folder.
  static std::vector<FontSource> DefaultSources();
  bool UsesBuiltinGlyphs() const { return builtin_; }

  // ---- faces ----
  int FaceCount() const { return static_cast<int>(faces_.size()); }
  // Index of the face called `name`; 0 (the first face) when there is none.
  int FaceIndex(std::string_view name) const;
  int FindFace(std::string_view name) const;  // -1 when there is none
  // The glyph for `cp`, or the face's stand-in ('?') when it has none.
  // Never null once built. `face` is clamped to the valid range.
  const Glyph& Find(int face, char32_t cp) const;
  float KerningBakePx(int face, char32_t left, char32_t right) const;

  // ---- measuring (at em size `sizePx`, answers in the same unit) ----
  FontLineMetrics LineMetrics(int face, float sizePx) const;
  // Width of the widest line ('\n' separates lines), kerning included.
  float MeasureWidth(int face, std::string_view utf8, float sizePx) const;
  // Width of one line; stops at the first '\n'.
  float MeasureLineWidth(int face, std::string_view utf8, float sizePx) const;
  int LineCount(std::string_view utf8) const;
  static float ScaleFor(float sizePx) { return sizePx / BAKE_EM_PX; }

  // Calls fn(const Glyph&, float penX) for each glyph of one line (up to the
  // first '\n'), pen in screen px from the line start at `sizePx`. Returns
  // the line's width (the pen after the last glyph).
  template <class Fn>
  float LayoutLine(int face, std::string_view utf8, float sizePx, Fn&& fn) const;

  // ---- atlas ----
  int AtlasWidth() const { return width_; }
  int AtlasHeight() const { return height_; }
  // One byte per texel, row 0 is v = 0 (GL upload order).
  const std::vector<uint8_t>& AtlasPixels() const { return pixels_; }
  // Frees the texels once a texture holds them (a megabyte and more); the
  // glyphs, metrics and the atlas's size stay. The next Build makes them again.
  void ReleasePixels() { std::vector<uint8_t>().swap(pixels_); }

 private:
  struct KernPair {
    uint32_t key;  // left slot << 16 | right slot
    float advance;  // bake px
  };
  struct Face {
    std::string name;
    std::vector<Glyph> glyphs;       // slot order
    int16_t ascii[128];              // slot of each ASCII code point, -1 = none
    std::vector<std::pair<char32_t, int>> others;  // sorted code point -> slot
    std::vector<KernPair> kerning;   // sorted by key
    FontLineMetrics metrics;         // bake px
    int fallbackSlot = 0;            // '?' or the first glyph
  };
  struct Bitmap;

  int Slot(const Face& face, char32_t cp) const;  // -1 = none
  const Face& FaceAt(int face) const;
  static void IndexGlyphs(Face& face);
  bool BakeFile(const FontSource& source, Face& face, std::vector<Bitmap>& bitmaps);
  void BakeBuiltin(Face& face, std::vector<Bitmap>& bitmaps);
  void Pack(std::vector<Face>& faces, std::vector<Bitmap>& bitmaps);
  // ---- the cache (font_atlas_cache.cpp) ----
  // nullopt when a source cannot be read (then no cache is used).
  static std::optional<uint64_t> CacheKeyFor(std::span<const FontSource> sources);
  std::vector<uint8_t> Serialize() const;
  bool Deserialize(std::span<const uint8_t> bytes);  // false leaves the atlas empty

  std::vector<Face> faces_;
  std::vector<uint8_t> pixels_;
  int width_ = 0;   // texels
  int height_ = 0;  // texels
  bool builtin_ = false;
  bool fromCache_ = false;
};

// ---- atlas packing (pure, for tests) ----
struct PackRect {
  int width = 0, height = 0;  // in
  int x = 0, y = 0;           // out
};
// Places rectangles on shelves of a `atlasWidth` wide atlas, tallest first,
// with `gap` texels between neighbours. Returns the height used. A rectangle
// wider than the atlas is an error of the caller (asserted).
int PackShelves(std::span<PackRect> rects, int atlasWidth, int gap);

}  // namespace platform

#include "platform/backend/gles/font_atlas_inl.h"
