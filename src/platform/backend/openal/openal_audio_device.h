// The sound card, through OpenAL. Cues are short and many, so voices come
// from a fixed pool of sources reused round robin; when every source is busy
// the oldest one-shot gives way (a looping voice only when nothing else is
// left). Each clip is uploaded once and its buffer kept until the device
// closes, except buffers over a megabyte (music), which go once no voice
// plays them when the next big one arrives. A machine without sound (a CI
// box, a phone whose audio session failed) must not stop the game: the
// device then runs silent, says why once, and accepts every call. The
// loopback variant mixes into memory on demand instead of to a card, so
// tests can measure what would have sounded.
//
// Output is stereo. A mono clip is panned by placing its source on a circle
// in front of the listener (pan -1 hard left, 0 ahead, 1 hard right) with
// no distance fall-off; a stereo clip plays as recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace platform {

class OpenAlAudioDevice : public AudioDevice {
 public:
  static constexpr int kVoiceCount = 32;  // sources in the pool

  // Opens the named output (nullptr = the system default). Never fails: when
  // no device or context can be had it logs "no sound device; running silent"
  // with the reason and behaves as a silent device.
  explicit OpenAlAudioDevice(const char* deviceName = nullptr);
  // A device that renders only when RenderSamples() is called, as float at
  // `sampleRateHz` with 1 (mono) or 2 (stereo, interleaved) channels.
  // nullptr (logged) when the library lacks loopback.
  static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(int sampleRateHz = 44100, int channels = 1);
  ~OpenAlAudioDevice() override;
  OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
  OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

  // ---- voices ----
  VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop, float pan) override;
  void Stop(VoiceId voice) override;
  void SetVolume(VoiceId voice, float volume) override;
  void SetPitch(VoiceId voice, float pitch) override;
  void SetPan(VoiceId voice, float pan) override;
  bool IsPlaying(VoiceId voice) const override;

  // ---- device ----
  bool IsSilent() const override;
  void SetMasterVolume(float volume) override;
  float MasterVolume() const override { return master_; }
  int PlayingCount() const override;
  const std::string& DeviceName() const;  // empty when silent
  int VoicePoolSize() const;              // sources actually obtained, up to kVoiceCount
  int CachedClipCount() const;

  // ---- loopback ----
  bool IsLoopback() const;
  // Mixes the next `frames` sample frames into `out` (frames x channels
  // floats). Only on a loopback device; any other device writes zeros.
  void RenderSamples(float* out, int frames);
  int LoopbackChannels() const;  // 1 or 2

 private:
  struct State;  // the AL objects; kept out of this header so AL stays in the backend
  struct LoopbackTag {};
  OpenAlAudioDevice(LoopbackTag, int sampleRateHz, int channels);

  std::unique_ptr<State> state_;
  float master_ = 1.0f;
};

}  // namespace platform
