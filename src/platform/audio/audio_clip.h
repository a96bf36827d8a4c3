// A sound as PCM samples in memory (mono, float -1..1). Cues are synthesised
// in code, so clips are made, never loaded.
#pragma once

#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  AudioClip() = default;
  AudioClip(std::string name, std::vector<float> samples, int sampleRate)
      : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate) {}

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }
  float LengthSeconds() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }
  bool Empty() const { return samples_.empty(); }

 private:
  std::string name_;
  std::vector<float> samples_;
  int sampleRate_ = 44100;
};

}  // namespace platform
