// A sound as PCM samples in memory (float -1..1): mono, or stereo with the
// left and right samples interleaved. Cues are synthesised in code (mono, so
// the device can pan them); music is stereo and plays as it is. Clips are
// made, never loaded.
//
// Backends keep one uploaded buffer per clip, keyed by its address. An address
// can be reused by a later clip, so every clip also carries a serial that is
// fresh for each construction and assignment: address plus serial names one
// set of samples for the life of the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class AudioClip {
 public:
  AudioClip() : serial_(NextSerial()) {}
  // `channels` 1 or 2; stereo samples are interleaved left, right.
  AudioClip(std::string name, std::vector<float> samples, int sampleRate, int channels = 1)
      : name_(std::move(name)),
        samples_(std::move(samples)),
        sampleRate_(sampleRate),
        channels_(channels == 2 ? 2 : 1),
        serial_(NextSerial()) {}
  AudioClip(const AudioClip& other)
      : name_(other.name_),
        samples_(other.samples_),
        sampleRate_(other.sampleRate_),
        channels_(other.channels_),
        serial_(NextSerial()) {}
  AudioClip(AudioClip&& other) noexcept
      : name_(std::move(other.name_)),
        samples_(std::move(other.samples_)),
        sampleRate_(other.sampleRate_),
        channels_(other.channels_),
        serial_(NextSerial()) {
    other.serial_ = NextSerial();  // its samples are gone
  }
  AudioClip& operator=(const AudioClip& other) {
    if (this != &other) {
      name_ = other.name_;
      samples_ = other.samples_;
      sampleRate_ = other.sampleRate_;
      channels_ = other.channels_;
      serial_ = NextSerial();
    }
    return *this;
  }
  AudioClip& operator=(AudioClip&& other) noexcept {
    if (this != &other) {
      name_ = std::move(other.name_);
      samples_ = std::move(other.samples_);
      sampleRate_ = other.sampleRate_;
      channels_ = other.channels_;
      serial_ = NextSerial();
      other.serial_ = NextSerial();
    }
    return *this;
  }

  // ---- contents ----
  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }  // Hz
  int Channels() const { return channels_; }       // 1 mono, 2 stereo
  size_t Frames() const { return samples_.size() / channels_; }  // samples per channel
  float LengthSeconds() const { return sampleRate_ > 0 ? static_cast<float>(Frames()) / sampleRate_ : 0.0f; }
  bool Empty() const { return samples_.empty(); }

  // ---- identity ----
  uint64_t Serial() const { return serial_; }

 private:
  static uint64_t NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  std::string name_;
  std::vector<float> samples_;
  int sampleRate_ = 44100;  // Hz
  int channels_ = 1;
  uint64_t serial_;
};

}  // namespace platform
