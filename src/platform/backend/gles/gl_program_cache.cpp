/*
 * Puts a file lookup in front of GlProgram::Build. Open comes first and records the driver's
 * identity and its number of binary formats; Build then tries the stored binary, falls back to the
 * sources and stores what the driver linked. A payload is the binary format as 32 bits, then the
 * raw binary. A failed write does not fail the build.
 */
#include "platform/backend/gles/gl_program_cache.h"

#include <filesystem>
#include <vector>

#include "platform/log/log.h"
#include "platform/store/cache_file.h"

namespace platform::gl {
namespace {

std::string GlText(GLenum what) {
  // glGetString gives null on an error, and a std::string must not be made from null.
  const auto* s = reinterpret_cast<const char*>(glGetString(what));
  return s ? s : "";
}

}  // namespace

void ProgramCache::Open(std::string folder) {
  folder_ = std::move(folder);
  binaryFormats_ = 0;
  // Asked only with a folder: WebGL 2 (which has none) does not know the query.
  if (folder_.empty()) return;
  driver_ = GlText(GL_VENDOR) + "|" + GlText(GL_RENDERER) + "|" + GlText(GL_VERSION);
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &binaryFormats_);
  if (binaryFormats_ <= 0)
    Log::Info("cache", "the driver keeps no program binaries; shaders are compiled at every launch");
}

std::string ProgramCache::FileFor(std::string_view name) const {
  // Program names are the game's own ("scene lit"); only spaces need care.
  std::string file(name);
  // "scene lit" and "scene/lit" would share one file; the name is also in the key, so neither is
  // taken for the other.
  for (char& c : file)
    if (c == ' ' || c == '/' || c == '\\') c = '_';
  return (std::filesystem::path(folder_) / (file + ".glprog")).string();
}

bool ProgramCache::Build(GlProgram& program, std::string_view name, std::string_view vertexSource,
                         std::string_view fragmentSource) {
  if (!Enabled()) {
    ++counts_.compiled;
    return program.Build(name, vertexSource, fragmentSource);
  }
  // Driver and sources enter only the key, not the path, so an edited shader overwrites its old
  // file instead of adding another.
  const uint64_t key = CacheKey().Add(driver_).Add(name).Add(vertexSource).Add(fragmentSource).Value();
  const std::string path = FileFor(name);
  if (std::optional<std::vector<uint8_t>> payload = ReadCacheFile(path, key)) {
    CacheReader in(*payload);
    uint32_t format = 0;
    if (in.Get(format)) {
      // Get has taken the format, so the binary starts 4 bytes in.
      const std::span<const uint8_t> binary = std::span<const uint8_t>(*payload).subspan(sizeof(format));
      if (!binary.empty() && program.LoadBinary(name, static_cast<GLenum>(format), binary)) {
        ++counts_.loaded;
        return true;
      }
    }
    Log::Info("cache", "the driver refused '" + path + "'; building '" + std::string(name) + "' from source");
  }
  ++counts_.compiled;
  // Enabled() has established that the driver has a binary format, which the retrievable request
  // needs.
  if (!program.Build(name, vertexSource, fragmentSource, true)) return false;
  GLenum format = 0;
  std::vector<uint8_t> binary;
  if (program.GetBinary(format, binary)) {
    CacheWriter out;
    out.Put(static_cast<uint32_t>(format));
    out.PutBytes(binary.data(), binary.size());
    if (WriteCacheFile(path, key, out.Bytes())) ++counts_.written;
  }
  return true;
}

}  // namespace platform::gl
