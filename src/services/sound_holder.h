// Plays the game's short sound cues by kind: a caller asks for a
// SoundClipType and gets one of that kind's recorded variants, at the
// variant's volume and a slightly random pitch, on a node of its own for as
// long as the clip plays. Cue nodes are kept (inactive) under the listener
// once their clip is over and serve the next cues (a run plays several a
// second; a new node each time would allocate in the middle of play), so
// there are only ever as many as have sounded at once. The packs are sound data; the holder
// becomes reachable through Default() once the scene's initializer has called
// Init().
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/ref.h"
#include "services/data_holder.h"
#include "services/sound_clip_type.h"

namespace platform {
class AudioClip;
class AudioSource;
class Scene;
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
  // Plays on a node of its own at the listener; returns the node (nullptr
  // without a clip or a scene). The node is the cue's until the clip has
  // played at its pitch; in the frame after, it goes inactive until it
  // carries a later cue.
  platform::SceneNode* SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume);
  size_t CueNodeCount() const { return voices_.size(); }  // made so far and still there

  // ---- sound data ----
  std::vector<SoundPack> soundPacks;  // the first pack of a kind serves it
  // Root carries an AudioSource whose settings (base pitch) every cue uses;
  // when unset, a plain source at pitch 1.
  const platform::Template* audioPlayerPrefab = nullptr;

 private:
  // A cue node made from the player template, with the template's pitch.
  struct Voice {
    platform::Ref<platform::SceneNode> node;
    platform::Ref<platform::AudioSource> source;
    float basePitch = 1;
  };
  // A node whose cue is over, in `scene`; forgets nodes that are gone.
  Voice* FreeVoice(platform::Scene& scene);

  static SoundHolder* _default;
  std::vector<Voice> voices_;
};

}  // namespace game
