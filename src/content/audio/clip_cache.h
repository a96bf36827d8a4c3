// Synthesised sound kept in the data folder between launches: the cues and
// the music tracks are made in code, which costs a second of CPU a track;
// a later launch reads the samples back instead. Each file's key covers the
// game's version, a hash of the synthesiser's own sources (taken by the
// build) and the clip's recipe (name, variant, seed), so a changed
// synthesiser or recipe makes the clip again; a missing, stale or damaged
// file (see CacheFile) is made again and written over. Without a folder
// every clip is made as before.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_maker.h"

namespace content {

class ClipCache {
 public:
  explicit ClipCache(std::string folder = {}) : folder_(std::move(folder)) {}
  bool Enabled() const { return !folder_.empty(); }

  // ---- whole clips (cues) ----
  // The clip named `name` (a file name: letters, digits, '.', '_'), read
  // back or made by `make` and written.
  std::shared_ptr<const platform::AudioClip> Get(std::string_view name, uint64_t recipe,
                                                 const std::function<std::shared_ptr<const platform::AudioClip>()>& make) const;

  // ---- sliced clips (music) ----
  // A maker whose first slice reads the file's clip (done at once), or that
  // runs `synth` and writes its clip once done.
  std::unique_ptr<platform::ClipMaker> Maker(std::string_view name, uint64_t recipe,
                                             std::function<std::unique_ptr<platform::ClipMaker>()> synth) const;

  // ---- files (for tests) ----
  std::string FileFor(std::string_view name) const;
  std::shared_ptr<const platform::AudioClip> Read(std::string_view name, uint64_t recipe) const;
  void Write(std::string_view name, const platform::AudioClip& clip, uint64_t recipe) const;

 private:
  uint64_t KeyFor(std::string_view name, uint64_t recipe) const;

  std::string folder_;
};

}  // namespace content
