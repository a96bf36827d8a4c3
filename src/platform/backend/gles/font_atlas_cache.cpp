// FontAtlas kept between launches: the baked faces and pixels, written after
// a bake and read back in place of one.
#include <algorithm>
#include <fstream>
#include <optional>

#include "platform/backend/gles/font_atlas.h"
#include "platform/log/log.h"
#include "platform/store/cache_file.h"

namespace platform {
namespace {

// Bumped whenever the baker's output changes for the same font files
// (glyph set, distance-field maths, packing, this layout).
constexpr uint64_t kBakeFormat = 1;
// No atlas of ours comes near this; a larger one in a file is damage.
constexpr uint32_t kMaxAtlasTexels = 4096u * 4096u;

}  // namespace

// Mixes the format number, the constants, and each source's name, path and whole contents, in
// source order. A file that cannot be opened or fully read gives nullopt, and Build then neither
// reads nor writes the cache.
std::optional<uint64_t> FontAtlas::CacheKeyFor(std::span<const FontSource> sources) {
  CacheKey key;
  key.Add(kBakeFormat).Add(static_cast<uint64_t>(BAKE_EM_PX)).Add(uint64_t{SDF_PADDING_PX});
  key.Add(uint64_t{SDF_ON_EDGE}).Add(static_cast<uint64_t>(SDF_VALUE_PER_PX)).Add(uint64_t{ATLAS_WIDTH_PX});
  for (const FontSource& source : sources) {
    key.Add(source.name).Add(source.path);
    std::ifstream file(source.path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;  // baked without the cache, so its warning is heard every launch
    // The file was opened at its end, so tellg() is its size; a failed tellg() returns -1, which
    // max turns into 0.
    std::string bytes(static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    key.Add(bytes);
  }
  return key.Value();
}

// The order of fields here must match the reads in Deserialize. Glyphs and kerning pairs go out as
// raw struct bytes, so a change to either struct changes the layout too.
std::vector<uint8_t> FontAtlas::Serialize() const {
  CacheWriter out;
  out.Put(static_cast<uint32_t>(faces_.size()));
  for (const Face& face : faces_) {
    out.PutString(face.name);
    out.Put(static_cast<uint32_t>(face.glyphs.size()));
    out.PutBytes(face.glyphs.data(), face.glyphs.size() * sizeof(Glyph));
    out.Put(static_cast<uint32_t>(face.kerning.size()));
    out.PutBytes(face.kerning.data(), face.kerning.size() * sizeof(KernPair));
    out.Put(face.metrics);
  }
  out.Put(static_cast<int32_t>(width_));
  out.Put(static_cast<int32_t>(height_));
  out.Put(static_cast<uint8_t>(builtin_));
  out.PutBytes(pixels_.data(), pixels_.size());
  return std::move(out.Bytes());
}

// Reads into locals and moves them into the members only after the last check, so a payload that
// fails halfway never mixes with the atlas's current state.
bool FontAtlas::Deserialize(std::span<const uint8_t> bytes) {
  static_assert(std::is_trivially_copyable_v<Glyph> && std::is_trivially_copyable_v<KernPair> &&
                std::is_trivially_copyable_v<FontLineMetrics>);
  CacheReader in(bytes);
  std::vector<Face> faces;
  uint32_t faceCount = 0;
  if (!in.GetCount(faceCount, sizeof(uint32_t) * 3) || faceCount == 0) return false;
  faces.resize(faceCount);
  for (Face& face : faces) {
    uint32_t count = 0;
    if (!in.GetString(face.name) || !in.GetCount(count, sizeof(Glyph)) || count == 0) return false;
    face.glyphs.resize(count);
    in.GetBytes(face.glyphs.data(), count * sizeof(Glyph));
    if (!in.GetCount(count, sizeof(KernPair))) return false;
    face.kerning.resize(count);
    in.GetBytes(face.kerning.data(), count * sizeof(KernPair));
    if (!in.Get(face.metrics)) return false;
    IndexGlyphs(face);
  }
  int32_t width = 0, height = 0;
  uint8_t builtin = 0;
  if (!in.Get(width) || !in.Get(height) || !in.Get(builtin)) return false;
  // Widened to 64 bits before multiplying so that the product cannot wrap. 1024 x 16384 is exactly
  // the limit and passes; one more row fails, before anything is allocated.
  if (width <= 0 || height <= 0 || static_cast<uint64_t>(width) * height > kMaxAtlasTexels) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  // The pixels have no count of their own: width * height must use up the payload exactly, and
  // leftover bytes count as damage.
  if (!in.GetBytes(pixels.data(), pixels.size()) || !in.AtEnd()) return false;
  faces_ = std::move(faces);
  pixels_ = std::move(pixels);
  width_ = width;
  height_ = height;
  builtin_ = builtin != 0;
  return true;
}

bool FontAtlas::Build(std::span<const FontSource> sources, const std::string& cacheFile) {
  fromCache_ = false;
  if (cacheFile.empty()) return Build(sources);
  const std::optional<uint64_t> key = CacheKeyFor(sources);
  if (!key) return Build(sources);
  if (std::optional<std::vector<uint8_t>> payload = ReadCacheFile(cacheFile, *key)) {
    if (Deserialize(*payload)) {
      fromCache_ = true;
      // Gives the same answer as a fresh bake would: false when the stored atlas holds the block
      // letters.
      return !builtin_;
    }
    Log::Info("cache", "'" + cacheFile + "' does not hold a font atlas; baking the fonts again");
  }
  const bool loaded = Build(sources);
  // Serialized straight after the bake, while the pixels are still there; ReleasePixels would
  // leave none to store. The write does not affect the result returned.
  const std::vector<uint8_t> bytes = Serialize();
  WriteCacheFile(cacheFile, *key, bytes);
  return loaded;
}

}  // namespace platform
