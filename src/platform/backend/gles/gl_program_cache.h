// Linked shader programs kept in the data folder between launches, where the
// driver offers a binary format (GL_NUM_PROGRAM_BINARY_FORMATS > 0): the
// second launch hands the driver its own binary instead of compiling and
// linking the sources again. One file per program, keyed by the game's
// version, the driver (vendor, renderer, version string) and both sources,
// so a new driver or an edited shader is built afresh. A file the driver
// refuses, or one that is stale or damaged (see CacheFile), is rebuilt from
// source and written again; without a folder or binary formats every
// program is simply built from source.
#pragma once

#include <string>
#include <string_view>

#include "platform/backend/gles/gl_program.h"

namespace platform::gl {

class ProgramCache {
 public:
  struct Counts {
    int loaded = 0;    // taken from a cache file
    int compiled = 0;  // built from source
    int written = 0;   // cache files written
  };

  // ---- set-up (with the context current) ----
  // `folder` holds the files; empty: no cache.
  void Open(std::string folder);
  bool Enabled() const { return !folder_.empty() && binaryFormats_ > 0; }
  const std::string& Folder() const { return folder_; }

  // ---- building ----
  // GlProgram::Build with the cache in front: same result, same logging.
  bool Build(GlProgram& program, std::string_view name, std::string_view vertexSource,
             std::string_view fragmentSource);
  const Counts& GetCounts() const { return counts_; }
  // The file that holds program `name` ("scene lit" -> "<folder>/scene_lit.glprog").
  std::string FileFor(std::string_view name) const;

 private:
  std::string folder_;
  std::string driver_;  // vendor, renderer and version: part of every key
  int binaryFormats_ = 0;
  Counts counts_;
};

}  // namespace platform::gl
