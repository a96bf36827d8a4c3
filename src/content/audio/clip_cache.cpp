/*
 * Saves synthesised sound on disk as float samples, one file per clip name, so that a later run
 * can load it instead. A clip comes either from one blocking call or from a maker that works in
 * budgeted slices; both try the file first and synthesise and write only on a miss. A disabled
 * cache or a malformed payload counts as a miss too.
 */
#include "content/audio/clip_cache.h"

#include <filesystem>
#include <vector>

#include "platform/store/cache_file.h"

#ifndef RUNNER_SYNTH_SOURCE_HASH
#define RUNNER_SYNTH_SOURCE_HASH "unknown"
#endif

namespace content {
namespace {

// No clip of ours is longer than a music loop of half a minute in stereo.
constexpr uint32_t kMaxSamples = 44100u * 2u * 60u;

// The first slice reads the file (a track is 6 MB: read when the maker is
// first run, never while it is asked for, which may be a start-up frame);
// without one the synthesiser runs and its clip is written once done.
class CachedMaker final : public platform::ClipMaker {
 public:
  CachedMaker(const ClipCache& cache, std::string_view name, uint64_t recipe,
              std::function<std::unique_ptr<platform::ClipMaker>()> makeSynth)
      : cache_(cache), name_(name), recipe_(recipe), makeSynth_(std::move(makeSynth)) {}
  // On a hit the whole clip is ready after one call, whatever the budget. On a miss the
  // synthesiser is built once and stepped from that same call on, with false returned until it
  // finishes.
  bool MakeSome(size_t budget) override {
    if (clip_) return true;
    if (!synth_) {
      if ((clip_ = cache_.Read(name_, recipe_))) return true;
      synth_ = makeSynth_();
    }
    if (!synth_->MakeSome(budget)) return false;
    clip_ = synth_->Clip();
    if (clip_) cache_.Write(name_, *clip_, recipe_);
    synth_.reset();
    return true;
  }
  bool Done() const override { return clip_ != nullptr; }
  std::shared_ptr<const platform::AudioClip> Clip() const override { return clip_; }

 private:
  ClipCache cache_;  // a copy: the maker may outlive the cache it came from
  std::string name_;
  uint64_t recipe_;
  std::function<std::unique_ptr<platform::ClipMaker>()> makeSynth_;
  std::unique_ptr<platform::ClipMaker> synth_;
  std::shared_ptr<const platform::AudioClip> clip_;
};

}  // namespace

uint64_t ClipCache::KeyFor(std::string_view name, uint64_t recipe) const {
  return platform::CacheKey().Add(std::string_view(RUNNER_SYNTH_SOURCE_HASH)).Add(name).Add(recipe).Value();
}

// The recipe is not in the path, only in the key: a clip made with a new recipe takes the old
// file's place instead of adding a second one.
std::string ClipCache::FileFor(std::string_view name) const {
  return (std::filesystem::path(folder_) / (std::string(name) + ".pcm")).string();
}

std::shared_ptr<const platform::AudioClip> ClipCache::Read(std::string_view name, uint64_t recipe) const {
  if (!Enabled()) return nullptr;
  const std::optional<std::vector<uint8_t>> payload = platform::ReadCacheFile(FileFor(name), KeyFor(name, recipe));
  if (!payload) return nullptr;
  platform::CacheReader in(*payload);
  uint32_t rate = 0, channels = 0, count = 0;
  if (!in.Get(rate) || !in.Get(channels) || !in.GetCount(count, sizeof(float))) return nullptr;
  // Checked before the buffer is allocated: the limit of 5,292,000 floats keeps a bad count from
  // asking for more than about 21 MB.
  if (rate == 0 || (channels != 1 && channels != 2) || count > kMaxSamples) return nullptr;
  std::vector<float> samples(count);
  if (!in.GetBytes(samples.data(), count * sizeof(float)) || !in.AtEnd()) return nullptr;
  return std::make_shared<const platform::AudioClip>(std::string(name), std::move(samples), static_cast<int>(rate),
                                                     static_cast<int>(channels));
}

// Rate, channels, count, then samples: Read takes them back in this order and with these widths,
// so the two must change together.
void ClipCache::Write(std::string_view name, const platform::AudioClip& clip, uint64_t recipe) const {
  if (!Enabled()) return;
  platform::CacheWriter out;
  out.Put(static_cast<uint32_t>(clip.SampleRate()));
  out.Put(static_cast<uint32_t>(clip.Channels()));
  out.Put(static_cast<uint32_t>(clip.Samples().size()));
  out.PutBytes(clip.Samples().data(), clip.Samples().size() * sizeof(float));
  platform::WriteCacheFile(FileFor(name), KeyFor(name, recipe), out.Bytes());
}

std::shared_ptr<const platform::AudioClip> ClipCache::Get(
    std::string_view name, uint64_t recipe, const std::function<std::shared_ptr<const platform::AudioClip>()>& make) const {
  if (auto clip = Read(name, recipe)) return clip;
  std::shared_ptr<const platform::AudioClip> made = make();
  // A null result is not stored, so the next call runs `make` again.
  if (made) Write(name, *made, recipe);
  return made;
}

std::unique_ptr<platform::ClipMaker> ClipCache::Maker(std::string_view name, uint64_t recipe,
                                                      std::function<std::unique_ptr<platform::ClipMaker>()> synth) const {
  // With the cache off the synthesiser is built right here; the cached maker builds it only after
  // a missed read, so a hit never pays for it.
  if (!Enabled()) return synth();
  return std::make_unique<CachedMaker>(*this, name, recipe, std::move(synth));
}

}  // namespace content
