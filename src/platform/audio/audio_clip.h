// A sound as PCM samples in memory (mono, float -1..1). Cues are synthesised
// in code, so clips are made, never loaded.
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
  AudioClip(std::string name, std::vector<float> samples, int sampleRate)
      : name_(std::move(name)), samples_(std::move(samples)), sampleRate_(sampleRate), serial_(NextSerial()) {}
  AudioClip(const AudioClip& other)
      : name_(other.name_), samples_(other.samples_), sampleRate_(other.sampleRate_), serial_(NextSerial()) {}
  AudioClip(AudioClip&& other) noexcept
      : name_(std::move(other.name_)), samples_(std::move(other.samples_)), sampleRate_(other.sampleRate_),
        serial_(NextSerial()) {
    other.serial_ = NextSerial();  // its samples are gone
  }
  AudioClip& operator=(const AudioClip& other) {
    if (this != &other) {
      name_ = other.name_;
      samples_ = other.samples_;
      sampleRate_ = other.sampleRate_;
      serial_ = NextSerial();
    }
    return *this;
  }
  AudioClip& operator=(AudioClip&& other) noexcept {
    if (this != &other) {
      name_ = std::move(other.name_);
      samples_ = std::move(other.samples_);
      sampleRate_ = other.sampleRate_;
      serial_ = NextSerial();
      other.serial_ = NextSerial();
    }
    return *this;
  }

  // ---- contents ----
  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  int SampleRate() const { return sampleRate_; }  // Hz
  float LengthSeconds() const { return sampleRate_ > 0 ? static_cast<float>(samples_.size()) / sampleRate_ : 0.0f; }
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
  uint64_t serial_;
};

}  // namespace platform
