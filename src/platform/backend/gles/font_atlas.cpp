/*
 * Bakes glyphs from font files, or from block letters when no file loads, into one distance-field
 * texture, then answers glyph, kerning and width lookups from the result. Build lets each source
 * add glyphs to its face and bitmaps to a shared list; Pack then places the bitmaps and writes
 * texture coordinates back into the glyphs. A slot, the glyph's index within its face, ties
 * bitmaps, kerning keys and code point tables together. Lengths are stored in bake px and scaled
 * to the caller's size only when measuring, so Build has to run before any lookup.
 */
#include "platform/backend/gles/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cassert>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/backend/gles/builtin_glyphs.h"
#include "platform/backend/gles/glyph_sdf.h"
#include "platform/log/log.h"
#include "platform/parallel_for.h"

namespace platform {

// Holds a glyph's texels between baking and packing. It names its glyph by face and slot because a
// pointer would dangle when the glyphs vector grows.
struct FontAtlas::Bitmap {
  int face = 0;
  int slot = 0;
  int width = 0, height = 0;   // texels
  std::vector<uint8_t> pixels;  // rows top-down, as the rasteriser makes them
};

namespace {

constexpr int kGlyphGapPx = 2;  // texels between glyphs: keeps mip levels from blending neighbours
constexpr int kBlockCellPx = 7;  // texels per block of the built-in glyphs

// The code points every face bakes: ASCII, Latin-1 and the symbols the game's
// texts use. Anything else draws as the stand-in glyph.
std::vector<char32_t> WantedCodepoints() {
  // Slots follow this order, starting with the space. A font that has everything gets 95 + 96 + 20
  // = 211 slots, which fits both the int16_t of Face::ascii and the 16 bits a slot has in a
  // kerning key.
  std::vector<char32_t> cps;
  for (char32_t c = 0x20; c <= 0x7E; ++c) cps.push_back(c);
  for (char32_t c = 0xA0; c <= 0xFF; ++c) cps.push_back(c);
  const char32_t symbols[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2190,
                              0x2191, 0x2192, 0x2193, 0x2212, 0x2605, 0x2606, 0x2665, 0x2713, 0x2715, 0xFFFD};
  cps.insert(cps.end(), std::begin(symbols), std::end(symbols));
  return cps;
}

// Font files store numbers big-endian. The caller must have checked that four bytes exist at `at`.
uint32_t ReadU32(const std::vector<unsigned char>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}

// stb_truetype trusts the file; check the table directory first so a
// truncated or foreign file is reported instead of read out of bounds.
// Returns an empty string when the file looks like a usable font.
std::string CheckFontFile(const std::vector<unsigned char>& data) {
  if (data.size() < 12) return "is too short to be a font";
  uint32_t tag = ReadU32(data, 0);
  size_t fontOffset = 0;
  if (tag == 0x74746366) {  // 'ttcf': a collection; the first font is used
    if (data.size() < 16) return "is a truncated font collection";
    fontOffset = ReadU32(data, 12);
    // The offset comes from the file, so the header's bounds are checked again before the chosen
    // font's tag is read.
    if (fontOffset + 12 > data.size()) return "is a truncated font collection";
    tag = ReadU32(data, fontOffset);
  }
  if (tag != 0x00010000 && tag != 0x74727565 /* true */ && tag != 0x4F54544F /* OTTO */)
    return "is not a TrueType or OpenType font";
  size_t tables = (size_t{data[fontOffset + 4]} << 8) | data[fontOffset + 5];
  // The directory is a 12-byte header plus 16 bytes per table: 10 tables need 172 bytes from
  // fontOffset.
  if (fontOffset + 12 + tables * 16 > data.size()) return "has a truncated table directory";
  for (size_t i = 0; i < tables; ++i) {
    size_t entry = fontOffset + 12 + i * 16;
    // Added in 64 bits because 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits and pass the check
    // below.
    uint64_t offset = ReadU32(data, entry + 8), length = ReadU32(data, entry + 12);
    if (offset + length > data.size()) return "is truncated (a table runs past the end of the file)";
  }
  return {};
}

// Makes the distance fields of `glyphIndices` on all cores: baking is the
// slow part of start-up.
void BakeSdfs(const stbtt_fontinfo& info, float scale, const std::vector<int>& glyphIndices,
              std::vector<GlyphField>& out) {
  // Sized before the loop so that each call writes only its own out[i] and nothing reallocates
  // under the workers.
  out.assign(glyphIndices.size(), GlyphField{});
  ParallelFor(glyphIndices.size(), [&](size_t i) {
    BakeGlyphSdf(info, glyphIndices[i], scale, FontAtlas::SDF_PADDING_PX, FontAtlas::SDF_ON_EDGE,
                 FontAtlas::SDF_VALUE_PER_PX, out[i]);
  });
}

}  // namespace

// ---- packing ----

int PackShelves(std::span<PackRect> rects, int atlasWidth, int gap) {
  // Sorts indices rather than the rectangles, so rects[i] still belongs to the caller's item i.
  // The stable sort keeps equal heights in input order, which makes the layout repeatable.
  std::vector<size_t> order(rects.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return rects[a].height > rects[b].height; });
  int x = 0, shelfY = 0, shelfHeight = 0;
  for (size_t i : order) {
    PackRect& r = rects[i];
    assert(r.width <= atlasWidth && "a glyph wider than the atlas");
    // An empty rectangle takes neither space nor a gap.
    if (r.width == 0 || r.height == 0) {
      r.x = r.y = 0;
      continue;
    }
    // With atlasWidth 1024 and gap 2, a 600x50 rectangle lands at (0, 0) and moves x to 602. A
    // 500x40 one would then end at 1102, so it opens a new shelf at y = 52, and the height
    // returned is 92.
    if (x + r.width > atlasWidth) {
      shelfY += shelfHeight + gap;
      x = 0;
      shelfHeight = 0;
    }
    r.x = x;
    r.y = shelfY;
    x += r.width + gap;
    shelfHeight = std::max(shelfHeight, r.height);
  }
  return shelfHeight == 0 ? shelfY : shelfY + shelfHeight;
}

// ---- building ----

std::vector<FontSource> FontAtlas::DefaultSources() {
  return {{"regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
          {"bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}};
}

// Rebuilds the code point tables from the glyph list, so it has to run after the last glyph is
// added; slots are positions in that list.
void FontAtlas::IndexGlyphs(Face& face) {
  std::fill(std::begin(face.ascii), std::end(face.ascii), int16_t{-1});
  face.others.clear();
  for (size_t slot = 0; slot < face.glyphs.size(); ++slot) {
    char32_t cp = face.glyphs[slot].codepoint;
    if (cp < 128)
      face.ascii[cp] = static_cast<int16_t>(slot);
    else
      face.others.emplace_back(cp, static_cast<int>(slot));
  }
  std::sort(face.others.begin(), face.others.end());
  int question = face.ascii[static_cast<unsigned>('?')];
  face.fallbackSlot = question >= 0 ? question : 0;
}

// `face` must be an element of faces_ with no glyphs yet: its index is worked out from its address
// and its slots count from 0. Every failure returns before `face` or `bitmaps` is touched.
bool FontAtlas::BakeFile(const FontSource& source, Face& face, std::vector<Bitmap>& bitmaps) {
  std::ifstream file(source.path, std::ios::binary);
  if (!file) {
    Log::Warning("text", "font file '" + source.path + "' for face '" + source.name + "' cannot be opened");
    return false;
  }
  // stb_truetype keeps a pointer into this buffer instead of a copy, so it must stay alive and
  // unmoved for as long as `info` is used.
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string problem = CheckFontFile(data);
  stbtt_fontinfo info;
  if (problem.empty()) {
    int offset = stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || stbtt_InitFont(&info, data.data(), offset) == 0) problem = "could not be parsed";
  }
  // Glyph index 0 means the font lacks the character. A font without an 'A' is turned down, and
  // its face is then drawn with another one.
  if (problem.empty() && stbtt_FindGlyphIndex(&info, 'A') == 0) problem = "has no Latin letters";
  if (!problem.empty()) {
    Log::Warning("text", "font file '" + source.path + "' for face '" + source.name + "' " + problem);
    return false;
  }

  // Maps one em to BAKE_EM_PX, which is what ScaleFor divides by. In a font of 2048 units per em
  // the scale is 64 / 2048 = 0.03125, so an advance of 1024 units becomes 32 bake px.
  const float scale = stbtt_ScaleForMappingEmToPixels(&info, BAKE_EM_PX);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  face.metrics = {ascent * scale, descent * scale, lineGap * scale};

  std::vector<int> glyphIndices;
  for (char32_t cp : WantedCodepoints()) {
    int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    // The space is kept whatever its index, so slot 0 exists in every face that loads.
    if (index == 0 && cp != U' ') continue;  // the font does not have it
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    Glyph g;
    g.codepoint = cp;
    g.advance = advance * scale;
    // Both lists grow together, so one slot number means the same glyph in face.glyphs,
    // glyphIndices and sdf.
    face.glyphs.push_back(g);
    glyphIndices.push_back(index);
  }

  std::vector<GlyphField> sdf;
  BakeSdfs(info, scale, glyphIndices, sdf);
  const int faceIndex = static_cast<int>(&face - faces_.data());
  for (size_t slot = 0; slot < face.glyphs.size(); ++slot) {
    GlyphField& field = sdf[slot];
    if (field.width == 0) continue;  // no outline (space)
    Glyph& g = face.glyphs[slot];
    g.left = static_cast<float>(field.left);
    g.right = static_cast<float>(field.left + field.width);
    // The field's y runs down and the glyph's runs up, hence the signs: a field with top -50 and
    // height 60 gives g.top = 50 and g.bottom = -10.
    g.top = static_cast<float>(-field.top);
    g.bottom = static_cast<float>(-field.top - field.height);
    bitmaps.push_back({faceIndex, static_cast<int>(slot), field.width, field.height, std::move(field.pixels)});
  }

  // Kerning between every baked pair (a few milliseconds; the GPOS lookups
  // are too slow to make per measured string).
  for (size_t a = 0; a < glyphIndices.size(); ++a)
    for (size_t b = 0; b < glyphIndices.size(); ++b) {
      // Only non-zero pairs are stored; KerningBakePx takes a pair it cannot find as 0.
      int k = stbtt_GetGlyphKernAdvance(&info, glyphIndices[a], glyphIndices[b]);
      if (k != 0)
        face.kerning.push_back({static_cast<uint32_t>(a << 16 | b), k * scale});
    }
  // KerningBakePx finds pairs by binary search, so the keys must be in ascending order.
  std::sort(face.kerning.begin(), face.kerning.end(), [](const KernPair& x, const KernPair& y) { return x.key < y.key; });
  IndexGlyphs(face);
  return true;
}

// Like BakeFile, needs `face` to be an element of faces_. It adds no kerning, so block letters are
// spaced by their advance alone.
void FontAtlas::BakeBuiltin(Face& face, std::vector<Bitmap>& bitmaps) {
  const float cell = static_cast<float>(kBlockCellPx);
  // Capitals (49 px, about a DejaVu capital at 64 px per em) sit on the
  // baseline, with headroom and room below for commas like a real face.
  face.metrics = {BLOCK_GLYPH_ROWS * cell + 10.0f, -15.0f, 0.0f};
  const int faceIndex = static_cast<int>(&face - faces_.data());
  for (const BlockGlyph& bg : BlockGlyphs()) {
    Glyph g;
    g.codepoint = bg.codepoint;
    // One empty column separates the letters: (5 + 1) * 7 = 42 bake px.
    g.advance = (BLOCK_GLYPH_COLUMNS + 1) * cell;
    bool ink = false;
    for (const char* row : bg.rows) ink = ink || std::strchr(row, '#') != nullptr;
    // A glyph with no ink, such as a space, gets an advance but no bitmap, and its zero-sized quad
    // makes HasQuad() false.
    if (ink) {
      Bitmap b{faceIndex, static_cast<int>(face.glyphs.size()), BLOCK_GLYPH_COLUMNS * kBlockCellPx + 2 * SDF_PADDING_PX,
               BLOCK_GLYPH_ROWS * kBlockCellPx + 2 * SDF_PADDING_PX,
               BlockGlyphSdf(bg, kBlockCellPx, SDF_PADDING_PX, SDF_ON_EDGE, SDF_VALUE_PER_PX)};
      // The padding reaches past the letter on all sides. The bitmap is 5 * 7 + 16 = 51 by 7 * 7 +
      // 16 = 65 texels, so the quad runs from -8 to 43 across and from -8 to 57 up, with the ink
      // standing on the baseline.
      g.left = -static_cast<float>(SDF_PADDING_PX);
      g.right = g.left + static_cast<float>(b.width);
      g.bottom = -static_cast<float>(SDF_PADDING_PX);
      g.top = g.bottom + static_cast<float>(b.height);
      bitmaps.push_back(std::move(b));
    }
    // Pushed after the bitmap, which took the list's size as this glyph's slot.
    face.glyphs.push_back(g);
  }
  IndexGlyphs(face);
  // Lower case draws with the capitals (the 'x' of "x2" has its own glyph).
  for (char32_t c = U'a'; c <= U'z'; ++c)
    if (face.ascii[c] < 0) face.ascii[c] = face.ascii[c - U'a' + U'A'];
}

void FontAtlas::Pack(std::vector<Face>& faces, std::vector<Bitmap>& bitmaps) {
  std::vector<PackRect> rects(bitmaps.size());
  for (size_t i = 0; i < bitmaps.size(); ++i) rects[i] = {bitmaps[i].width, bitmaps[i].height, 0, 0};
  int used = PackShelves(rects, ATLAS_WIDTH_PX, kGlyphGapPx);
  width_ = ATLAS_WIDTH_PX;
  // Rounds up to a multiple of 64: 92 used rows give (92 + 63) / 64 * 64 = 128. The minimum of 64
  // keeps the height above zero even with no bitmaps.
  height_ = std::max(64, (used + 63) / 64 * 64);
  // Zero lies far below SDF_ON_EDGE, so the gaps between glyphs read as outside any outline.
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    const Bitmap& b = bitmaps[i];
    const PackRect& r = rects[i];
    // Flip: the rasteriser's first row is the glyph's top, the texture's is v = 0.
    for (int row = 0; row < b.height; ++row)
      std::memcpy(&pixels_[static_cast<size_t>(r.y + b.height - 1 - row) * width_ + r.x],
                  &b.pixels[static_cast<size_t>(row) * b.width], static_cast<size_t>(b.width));
    Glyph& g = faces[b.face].glyphs[b.slot];
    g.u0 = static_cast<float>(r.x) / width_;
    g.u1 = static_cast<float>(r.x + b.width) / width_;
    // The rows were flipped while copying, so r.y is the glyph's bottom edge and v0 belongs to it.
    g.v0 = static_cast<float>(r.y) / height_;
    g.v1 = static_cast<float>(r.y + b.height) / height_;
  }
}

bool FontAtlas::Build(std::span<const FontSource> sources) {
  faces_.clear();
  pixels_.clear();
  builtin_ = false;
  std::vector<Bitmap> bitmaps;
  std::vector<bool> loaded(sources.size(), false);
  // Sized once, before baking, because the bakers work out face indices from addresses inside
  // faces_. There is at least one face, so the block letters have a place even without sources.
  faces_.resize(std::max<size_t>(sources.size(), 1));
  int firstLoaded = -1;
  for (size_t i = 0; i < sources.size(); ++i) {
    faces_[i].name = sources[i].name;
    loaded[i] = BakeFile(sources[i], faces_[i], bitmaps);
    if (loaded[i] && firstLoaded < 0) firstLoaded = static_cast<int>(i);
  }
  if (firstLoaded < 0) {
    builtin_ = true;
    Log::Warning("text", "no font file could be read; drawing text with the built-in block letters");
    std::string name = faces_[0].name;
    // Starts from a blank face and keeps only the name, so lookups by name still find it.
    faces_[0] = Face{};
    faces_[0].name = name;
    BakeBuiltin(faces_[0], bitmaps);
    firstLoaded = 0;
    if (!loaded.empty()) loaded[0] = true;
  }
  // Has to come before the copies below: they take over finished texture coordinates, and a copied
  // face adds no texels.
  Pack(faces_, bitmaps);
  // Faces that failed draw with the first one that loaded (same atlas area).
  for (size_t i = 0; i < faces_.size(); ++i) {
    if (i < loaded.size() && loaded[i]) continue;
    // Reached only when there are no sources: `loaded` is then empty and face 0 already holds the
    // block letters.
    if (static_cast<int>(i) == firstLoaded) continue;
    std::string name = faces_[i].name;
    faces_[i] = faces_[firstLoaded];
    faces_[i].name = name;
    if (!builtin_)
      Log::Warning("text", "face '" + name + "' draws with face '" + faces_[firstLoaded].name + "' instead");
  }
  return !builtin_;
}

// ---- lookups ----

const FontAtlas::Face& FontAtlas::FaceAt(int face) const {
  assert(!faces_.empty() && "FontAtlas used before Build");
  // With two faces, index 5 gives face 1 and index -1 gives face 0.
  return faces_[static_cast<size_t>(std::clamp(face, 0, static_cast<int>(faces_.size()) - 1))];
}

int FontAtlas::FindFace(std::string_view name) const {
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i].name == name) return static_cast<int>(i);
  return -1;
}

int FontAtlas::FaceIndex(std::string_view name) const { return std::max(FindFace(name), 0); }

int FontAtlas::Slot(const Face& face, char32_t cp) const {
  if (cp < 128) return face.ascii[cp];
  // Slots are never negative, so the pair (cp, -1) sorts just before any entry for cp and the
  // search lands on that entry if it exists.
  auto it = std::lower_bound(face.others.begin(), face.others.end(), std::pair<char32_t, int>(cp, -1));
  return it != face.others.end() && it->first == cp ? it->second : -1;
}

const Glyph& FontAtlas::Find(int face, char32_t cp) const {
  const Face& f = FaceAt(face);
  int slot = Slot(f, cp);
  return f.glyphs[static_cast<size_t>(slot >= 0 ? slot : f.fallbackSlot)];
}

float FontAtlas::KerningBakePx(int face, char32_t left, char32_t right) const {
  const Face& f = FaceAt(face);
  if (f.kerning.empty()) return 0;
  int a = Slot(f, left), b = Slot(f, right);
  if (a < 0 || b < 0) return 0;
  // Must match the key built in BakeFile. In a font with all of ASCII, 'A' is slot 33 and 'V' slot
  // 54, so the key is 33 * 65536 + 54 = 2162742.
  uint32_t key = static_cast<uint32_t>(a) << 16 | static_cast<uint32_t>(b);
  auto it = std::lower_bound(f.kerning.begin(), f.kerning.end(), key,
                             [](const KernPair& p, uint32_t k) { return p.key < k; });
  return it != f.kerning.end() && it->key == key ? it->advance : 0;
}

// ---- measuring ----

FontLineMetrics FontAtlas::LineMetrics(int face, float sizePx) const {
  const FontLineMetrics& m = FaceAt(face).metrics;
  float s = ScaleFor(sizePx);
  // An ascent of 59 bake px at size 32 becomes 59 * 32 / 64 = 29.5.
  return {m.ascent * s, m.descent * s, m.lineGap * s};
}

float FontAtlas::MeasureLineWidth(int face, std::string_view utf8, float sizePx) const {
  // Runs the loop that drawing uses with a callback that does nothing; the final pen position is
  // the width.
  return LayoutLine(face, utf8, sizePx, [](const Glyph&, float) {});
}

float FontAtlas::MeasureWidth(int face, std::string_view utf8, float sizePx) const {
  float widest = 0;
  size_t start = 0;
  while (true) {
    size_t end = utf8.find('\n', start);
    // On the last line `end` is npos, and substr cuts the oversized length down to what is left. A
    // trailing '\n' adds an empty line of width 0.
    widest = std::max(widest, MeasureLineWidth(face, utf8.substr(start, end - start), sizePx));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return widest;
}

// Empty text counts as one line, and "a\n" as two.
int FontAtlas::LineCount(std::string_view utf8) const {
  return 1 + static_cast<int>(std::count(utf8.begin(), utf8.end(), '\n'));
}

}  // namespace platform
