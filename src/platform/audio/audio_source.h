// A voice on a node: plays one clip through the scene's audio device at its
// own volume and pitch. The scene may have no device (tests, a muted build)
// and the device may be silent (no sound card), so the source keeps its own
// clock of how far through the clip it is: IsPlaying() means the same thing
// with or without sound, and game logic that waits for a cue to end does not
// depend on the hardware.
#pragma once

#include <memory>

#include "platform/audio/audio_device.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace platform {

class AudioClip;
class Scene;

struct AudioSourceSettings {
  float volume = 1;   // linear gain, 0..1
  float pitch = 1;    // playback rate; 2 = an octave up and half as long
  bool loop = false;
  bool playOnCreate = false;  // starts as soon as the component is created
  float pan = 0;      // -1 left .. 1 right (mono clips)
};

class AudioSource : public Component {
 public:
  AudioSource() = default;
  explicit AudioSource(std::shared_ptr<const AudioClip> clip, AudioSourceSettings settings = {});

  // ---- one-shot cues ----
  // Makes a node named after the clip at `position` with a source that plays
  // at once, and destroys the node when the clip has played (length / pitch
  // seconds of scene time). Returns the node; nullptr without a clip.
  static SceneNode* PlayCueAt(Scene& scene, std::shared_ptr<const AudioClip> clip, Vec3 position,
                              float volume = 1, float pitch = 1, float pan = 0);

  // ---- settings ----
  const std::shared_ptr<const AudioClip>& Clip() const { return clip_; }
  void SetClip(std::shared_ptr<const AudioClip> clip);  // stops what was playing
  float Volume() const { return volume_; }
  void SetVolume(float volume);  // applies to the playing voice too
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);  // applies to the playing voice too; clamped to kMinPitch
  float Pan() const { return pan_; }
  void SetPan(float pan);  // -1..1; applies to the playing voice too
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }  // takes effect at the next Play()
  bool PlayOnCreate() const { return playOnCreate_; }
  // Only matters before creation: on a node that is not yet active, say.
  void SetPlayOnCreate(bool play) { playOnCreate_ = play; }

  // ---- playback ----
  // Starts the clip from its beginning (restarting it if it plays). Ignored,
  // with a warning, without a clip or while the component is not active.
  void Play();
  void Stop();
  // True from Play() until the clip has run its length at the source's pitch
  // (always, when looping), Stop(), disabling or destruction; on a device
  // that can stop a voice early (voice stealing), also false once it did.
  bool IsPlaying() const;
  // Seconds into the clip (clip time, not wall time); 0 when stopped.
  float PlaybackSeconds() const;
  VoiceId Voice() const { return voice_; }  // 0 when the device gave none

  static constexpr float kMinPitch = 0.01f;

 protected:
  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  double Now() const;                 // unscaled scene seconds: sound is not slowed by time scale
  double ClipSecondsAt(double now) const;

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  float pan_ = 0;
  bool loop_ = false;
  bool playOnCreate_ = false;
  bool playing_ = false;
  VoiceId voice_ = 0;
  AudioDevice* voiceDevice_ = nullptr;  // the device voice_ belongs to
  // Playback clock: at scene time anchorTime_ the clip was anchorClipSeconds_
  // in; it advances at pitch_ clip seconds per second. Re-anchored on SetPitch.
  double anchorTime_ = 0;
  double anchorClipSeconds_ = 0;
};

}  // namespace platform
