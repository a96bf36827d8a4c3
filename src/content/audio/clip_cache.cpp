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

// Runs the synthesiser and writes its clip once it is done.
class WritingMaker final : public platform::ClipMaker {
 public:
  WritingMaker(const ClipCache& cache, std::string_view name, uint64_t recipe, std::unique_ptr<platform::ClipMaker> synth)
      : cache_(cache), name_(name), recipe_(recipe), synth_(std::move(synth)) {}
  bool MakeSome(size_t budget) override {
    const bool done = synth_->MakeSome(budget);
    if (done && !written_) {
      written_ = true;
      if (auto clip = synth_->Clip()) cache_.Write(name_, *clip, recipe_);
    }
    return done;
  }
  bool Done() const override { return synth_->Done(); }
  std::shared_ptr<const platform::AudioClip> Clip() const override { return synth_->Clip(); }

 private:
  ClipCache cache_;  // a copy: the maker may outlive the cache it came from
  std::string name_;
  uint64_t recipe_;
  std::unique_ptr<platform::ClipMaker> synth_;
  bool written_ = false;
};

// A clip that was read back: done before the first slice.
class ReadyMaker final : public platform::ClipMaker {
 public:
  explicit ReadyMaker(std::shared_ptr<const platform::AudioClip> clip) : clip_(std::move(clip)) {}
  bool MakeSome(size_t) override { return true; }
  bool Done() const override { return true; }
  std::shared_ptr<const platform::AudioClip> Clip() const override { return clip_; }

 private:
  std::shared_ptr<const platform::AudioClip> clip_;
};

}  // namespace

uint64_t ClipCache::KeyFor(std::string_view name, uint64_t recipe) const {
  return platform::CacheKey().Add(std::string_view(RUNNER_SYNTH_SOURCE_HASH)).Add(name).Add(recipe).Value();
}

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
  if (rate == 0 || (channels != 1 && channels != 2) || count > kMaxSamples) return nullptr;
  std::vector<float> samples(count);
  if (!in.GetBytes(samples.data(), count * sizeof(float)) || !in.AtEnd()) return nullptr;
  return std::make_shared<const platform::AudioClip>(std::string(name), std::move(samples), static_cast<int>(rate),
                                                     static_cast<int>(channels));
}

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
  if (made) Write(name, *made, recipe);
  return made;
}

std::unique_ptr<platform::ClipMaker> ClipCache::Maker(std::string_view name, uint64_t recipe,
                                                      std::function<std::unique_ptr<platform::ClipMaker>()> synth) const {
  if (auto clip = Read(name, recipe)) return std::make_unique<ReadyMaker>(std::move(clip));
  if (!Enabled()) return synth();
  return std::make_unique<WritingMaker>(*this, name, recipe, synth());
}

}  // namespace content
