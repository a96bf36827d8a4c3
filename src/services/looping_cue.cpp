/*
 * Drives one looping audio source from repeated Set calls: the first audible call adds it to the
 * node, later ones retune it, and switching off or disabling stops it but keeps it for reuse.
 */
#include "services/looping_cue.h"

#include "game/player_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/scene.h"
#include "services/sound_holder.h"

namespace game {

void LoopingCue::Set(bool on, float pitch, float volume) {
  platform::AudioSource* source = source_.Get();
  // The sound setting is read on every call, so turning sounds off silences a running loop at the
  // next Set.
  if (!on || !PlayerSettings::SoundsEnabled()) {
    if (source && source->IsPlaying()) source->Stop();
    return;
  }
  SoundHolder* sounds = SoundHolder::Default();
  SoundHolder::SoundPack* pack = sounds ? sounds->FindPack(type) : nullptr;
  if (!pack || pack->sounds.empty() || !pack->sounds.front().clip) return;
  const SoundHolder::SoundOption& option = pack->sounds.front();
  if (!source) {
    platform::AudioSourceSettings settings;
    settings.loop = true;
    source = Node().AddComponent<platform::AudioSource>(option.clip, settings);
    source_ = source;
  }
  source->SetPitch(pitch);
  // An option volume of 0.5 with volume 0.4 plays at 0.2.
  source->SetVolume(option.volume * volume);
  source->SetPan(SoundHolder::ScreenPan(GetScene(), Node().Position()));
  // Only an idle source is started, so per-frame calls don't restart the loop.
  if (!source->IsPlaying()) source->Play();
}

bool LoopingCue::IsSounding() const {
  const platform::AudioSource* source = source_.Get();
  return source && source->IsPlaying();
}

void LoopingCue::OnDisable() {
  if (platform::AudioSource* source = source_.Get()) source->Stop();
}

}  // namespace game
