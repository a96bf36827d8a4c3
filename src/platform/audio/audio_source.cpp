/*
 * Runs a voice on the scene's audio device alongside a clock computed from unscaled scene time.
 * Play starts both and Stop clears both, so a missing device or a voice id of 0 still leaves the
 * clock running. Setters store a clamped value and pass it on only while the scene still has the
 * device that issued the voice. Playback queries read the clock, and IsPlaying also asks a device
 * that is not silent.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace platform {

AudioSource::AudioSource(std::shared_ptr<const AudioClip> clip, AudioSourceSettings settings)
    : clip_(std::move(clip)),
      volume_(std::max(0.0f, settings.volume)),
      pitch_(std::max(kMinPitch, settings.pitch)),
      pan_(std::clamp(settings.pan, -1.0f, 1.0f)),
      loop_(settings.loop),
      playOnCreate_(settings.playOnCreate) {}

// ---- one-shot cues ----

SceneNode* AudioSource::PlayCueAt(Scene& scene, std::shared_ptr<const AudioClip> clip, Vec3 position, float volume,
                                  float pitch, float pan) {
  if (!clip) {
    Log::Warning("audio", "cue without a clip; nothing played");
    return nullptr;
  }
  // Read before the clip is moved into the component below, which leaves this pointer null.
  const float length = clip->LengthSeconds();
  SceneNode* node = scene.CreateNode("Cue " + clip->Name());
  node->SetPosition(position);
  auto* source = node->AddComponent<AudioSource>(std::move(clip), AudioSourceSettings{volume, pitch, false, true, pan});
  // Uses the source's clamped pitch, not the argument: pitch 0 became 0.01, so a 2-second clip
  // gets 200 seconds instead of a division by zero.
  scene.Destroy(node, length / source->Pitch());
  return node;
}

// ---- settings ----

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::max(0.0f, volume);
  if (voice_ != 0 && voiceDevice_ == GetScene().Audio()) voiceDevice_->SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch = std::max(kMinPitch, pitch);
  if (playing_) {
    // Keep the position in the clip continuous; only the rate from now on changes.
    const double now = Now();
    // Must run before pitch_ changes, because ClipSecondsAt multiplies by it. Four seconds in at
    // pitch 1, switching to 2 anchors at 4, so one second later reads 6; the old anchor would give
    // 10.
    anchorClipSeconds_ = ClipSecondsAt(now);
    anchorTime_ = now;
  }
  pitch_ = pitch;
  if (voice_ != 0 && voiceDevice_ == GetScene().Audio()) voiceDevice_->SetPitch(voice_, pitch_);
}

void AudioSource::SetPan(float pan) {
  pan_ = std::clamp(pan, -1.0f, 1.0f);
  if (voice_ != 0 && voiceDevice_ == GetScene().Audio()) voiceDevice_->SetPan(voice_, pan_);
}

// ---- playback ----

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("audio", "source on '" + Node().Name() + "' has no clip; nothing played");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio", "source on '" + Node().Name() + "' is not active; '" + clip_->Name() + "' not played");
    return;
  }
  // Ends the old voice while its id is still known; Play overwrites voice_ below.
  Stop();
  if (clip_->Empty()) return;
  playing_ = true;
  anchorTime_ = Now();
  anchorClipSeconds_ = 0;
  voiceDevice_ = GetScene().Audio();
  if (voiceDevice_) voice_ = voiceDevice_->Play(*clip_, volume_, pitch_, loop_, pan_);
}

void AudioSource::Stop() {
  if (voice_ != 0 && voiceDevice_ == GetScene().Audio()) voiceDevice_->Stop(voice_);
  voice_ = 0;
  voiceDevice_ = nullptr;
  playing_ = false;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip_) return false;
  if (!loop_ && ClipSecondsAt(Now()) >= clip_->LengthSeconds()) return false;
  // A real device may have taken the voice for a newer sound.
  AudioDevice* device = GetScene().Audio();
  // A silent device may report every voice as not playing, so only the clock counts there. A
  // non-zero voice_ implies a non-null voiceDevice_, so the match also rules out a null device.
  if (voice_ != 0 && device == voiceDevice_ && !device->IsSilent() && !device->IsPlaying(voice_)) return false;
  return true;
}

float AudioSource::PlaybackSeconds() const {
  if (!IsPlaying()) return 0;
  const double t = ClipSecondsAt(Now());
  // A looping 3-second clip at 7.5 clip seconds reads 1.5.
  return static_cast<float>(loop_ ? std::fmod(t, static_cast<double>(clip_->LengthSeconds())) : t);
}

double AudioSource::Now() const { return GetTime().unscaledTime; }

double AudioSource::ClipSecondsAt(double now) const { return anchorClipSeconds_ + (now - anchorTime_) * pitch_; }

// ---- lifecycle ----

void AudioSource::OnCreate() {
  if (playOnCreate_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
