// What the engine asks of a sound backend: voices that play a clip at a
// volume, pitch and stereo position. A backend without a device is silent
// and says so once. Pan is -1 (left) .. 0 (centre) .. 1 (right) and applies
// to mono clips; a stereo clip (music) keeps its own image.
#pragma once

#include <cstdint>

namespace platform {

class AudioClip;

using VoiceId = uint32_t;  // 0 = no voice

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // ---- voices ----
  virtual VoiceId Play(const AudioClip& clip, float volume, float pitch, bool loop, float pan) = 0;
  virtual void Stop(VoiceId voice) = 0;
  virtual void SetVolume(VoiceId voice, float volume) = 0;
  virtual void SetPitch(VoiceId voice, float pitch) = 0;
  virtual void SetPan(VoiceId voice, float pan) = 0;
  virtual bool IsPlaying(VoiceId voice) const = 0;

  // ---- device ----
  virtual bool IsSilent() const = 0;
  virtual void SetMasterVolume(float volume) = 0;  // 0 mutes
  virtual float MasterVolume() const = 0;
  virtual int PlayingCount() const = 0;
};

// Accepts everything and plays nothing; counts voices so tests can see what
// would have sounded.
class SilentAudioDevice : public AudioDevice {
 public:
  VoiceId Play(const AudioClip&, float, float, bool loop, float) override {
    ++played_;
    if (!loop) ++playedOnce_;
    return nextVoice_++;
  }
  void Stop(VoiceId) override {}
  void SetVolume(VoiceId, float) override {}
  void SetPitch(VoiceId, float) override {}
  void SetPan(VoiceId, float) override {}
  bool IsPlaying(VoiceId) const override { return false; }
  bool IsSilent() const override { return true; }
  void SetMasterVolume(float v) override { master_ = v; }
  float MasterVolume() const override { return master_; }
  int PlayingCount() const override { return 0; }
  int PlayedCount() const { return played_; }
  // Voices played once (cues), without the looping ones (music, whose track
  // may be ready on any frame).
  int PlayedOnceCount() const { return playedOnce_; }

 private:
  VoiceId nextVoice_ = 1;
  int played_ = 0;
  int playedOnce_ = 0;
  float master_ = 1.0f;
};

}  // namespace platform
