// Plays the game's short sound cues by kind: a caller asks for a
// SoundClipType and gets one of that kind's recorded variants, at the
// variant's volume and a slightly random pitch, on a node of its own that
// goes away when the clip has played. The packs are sound data; the holder
// becomes reachable through Default() once the scene's initializer has called
// Init().
#pragma once

#include <memory>
#include <vector>

#include "services/data_holder.h"
#include "services/sound_clip_type.h"

namespace platform {
class AudioClip;
class SceneNode;
class Template;
}  // namespace platform

namespace game {

class SoundHolder : public DataHolder {
 public:
  struct SoundOption {
    std::shared_ptr<const platform::AudioClip> clip;  // may be none: that variant is silence
    float volume = 1;                                 // linear gain
  };
  struct SoundPack {
    SoundClipType soundClipType = SoundClipType::PlayerHit;
    std::vector<SoundOption> sounds;
  };

  static constexpr float PITCH_JITTER = 0.1f;  // +- around the player template's pitch

  ~SoundHolder() override;

  // ---- single instance ----
  static SoundHolder* Default();  // the holder whose Init ran last (and still exists)
  void Init() override;

  // ---- playing ----
  void PlayFromSoundPack(SoundClipType stype);
  // The variant PlayFromSoundPack would play; nullptr when the kind has no
  // pack or its pack no options.
  const SoundOption* GetRandomSound(SoundClipType stype) const;
  void PlayClip(std::shared_ptr<const platform::AudioClip> clip);
  // Plays on a new node at the listener; returns the node (nullptr without a
  // clip or a scene). The node lives until the clip has played at its pitch.
  platform::SceneNode* SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume);

  // ---- sound data ----
  std::vector<SoundPack> soundPacks;  // the first pack of a kind serves it
  // Root carries an AudioSource whose settings (base pitch) every cue uses;
  // when unset, a plain source at pitch 1.
  const platform::Template* audioPlayerPrefab = nullptr;

 private:
  static SoundHolder* _default;
};

}  // namespace game
