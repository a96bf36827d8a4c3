// Plays the game's short sound cues by kind: a caller asks for a
// SoundClipType and gets one of that kind's recorded variants, at the
// variant's volume and a slightly random pitch, on a node of its own for as
// long as the clip plays. Cue nodes are kept (inactive) under the listener
// once their clip is over and serve the next cues (a run plays several a
// second; a new node each time would allocate in the middle of play), so
// there are only ever as many as have sounded at once. The packs are sound data; the holder
// becomes reachable through Default() once the scene's initializer has called
// Init().
//
// A cue played at a place in the world is panned by where that place is on
// the screen (the left edge PAN_WIDTH to the left, the right edge as far to
// the right). A pack may be made late: it then carries its recipe, which
// runs a variant at a time as the workshop gets to it, and for the rest at
// once when the pack is first needed,
// whichever comes first, so what plays never depends on how far the making
// got. A pack can also duck the music while its cue sounds.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/math/math.h"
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

// The game's cue calls: the default holder's cue at a place in the world
// (panned by where it shows), or nothing when there is no holder.
void PlayCueAt(SoundClipType stype, platform::Vec3 worldPosition);
void PlayCueStepAt(SoundClipType stype, int step, platform::Vec3 worldPosition);

class SoundHolder : public DataHolder {
 public:
  struct SoundOption {
    std::shared_ptr<const platform::AudioClip> clip;  // may be none: that variant is silence
    float volume = 1;                                 // linear gain
  };
  struct SoundPack {
    SoundClipType soundClipType = SoundClipType::PlayerHit;
    std::vector<SoundOption> sounds;
    // Music gain (0..1) while this pack's cue sounds; 1 leaves it alone.
    float duckMusicTo = 1;
    // A pack still to be made: `make(i)` gives option i, for i from
    // sounds.size() up to toMake - 1; cleared once all are made.
    std::function<SoundOption(int variant)> make;
    int toMake = 0;
  };

  static constexpr float PITCH_JITTER = 0.1f;  // +- around the player template's pitch
  static constexpr float PAN_WIDTH = 0.7f;     // pan at the screen's edges

  ~SoundHolder() override;

  // ---- single instance ----
  static SoundHolder* Default();  // the holder whose Init ran last (and still exists)
  void Init() override;

  // ---- playing ----
  void PlayFromSoundPack(SoundClipType stype);
  // The same, panned by where `worldPosition` shows on the main camera's screen.
  void PlayFromSoundPackAt(SoundClipType stype, platform::Vec3 worldPosition);
  // The same at a pan (-1..1) given directly: cues of the screen's own UI.
  void PlayFromSoundPackPanned(SoundClipType stype, float pan);
  // Step `step` of a climbing cue (option step % count, at the template's
  // pitch: a scale must not be jittered out of tune), panned like the above.
  void PlayStepOfSoundPack(SoundClipType stype, int step, platform::Vec3 worldPosition);
  void PlayStepOfSoundPackPanned(SoundClipType stype, int step, float pan);
  // The variant PlayFromSoundPack would play; nullptr when the kind has no
  // pack or its pack no options.
  const SoundOption* GetRandomSound(SoundClipType stype);
  // The first pack of the kind, made if it was pending; nullptr when none.
  SoundPack* FindPack(SoundClipType stype);
  void PlayClip(std::shared_ptr<const platform::AudioClip> clip);
  // Plays on a node of its own at the listener; returns the node (nullptr
  // without a clip or a scene). The node is the cue's until the clip has
  // played at its pitch; in the frame after, it goes inactive until it
  // carries a later cue.
  platform::SceneNode* SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume);
  size_t CueNodeCount() const { return voices_.size(); }  // made so far and still there
  // Makes voices ahead, up to `count`, so the moment more cues overlap than
  // ever before does not make one in the middle of a run.
  void PrepareVoices(platform::Scene& scene, size_t count);
  static constexpr size_t PREPARED_VOICES = 8;
  // Pan -1..1 of a world point on the main camera's screen; 0 without one or
  // for a point behind it.
  static float ScreenPan(platform::Scene& scene, platform::Vec3 worldPosition);

  // ---- late making ----
  // Makes the next option of the first pending pack (a variant is a few
  // milliseconds of synthesis); false when none was left.
  bool MakeNextSound();
  bool HasPendingPacks() const;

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
  Voice& AddVoice(platform::Scene& scene);  // a new voice node, awake
  static void Make(SoundPack& pack);     // all that is left to make
  static bool MakeOne(SoundPack& pack);  // one option; false when nothing was left
  // jitterScale 1: the usual random pitch; 0: the template's pitch exactly.
  platform::SceneNode* SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume,
                                        float jitterScale, float pan);
  platform::SceneNode* Spawn(const SoundPack& pack, const SoundOption& option, float pitchOffset, float pan);

  static SoundHolder* _default;
  std::vector<Voice> voices_;
};

}  // namespace game
