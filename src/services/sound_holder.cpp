#include "services/sound_holder.h"

#include "game/player_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace game {
namespace {

// On every cue node: puts the node to sleep (inactive) once its clip has
// played, so a finished cue is not found among the scene's sounding
// sources; the holder wakes it for its next cue.
class CueVoice : public platform::Component {
 public:
  explicit CueVoice(platform::AudioSource* source) : source_(source) {}

 protected:
  void OnFrame() override {
    platform::AudioSource* source = source_.Get();
    if (!source || !source->IsPlaying()) Node().SetActive(false);
  }

 private:
  platform::Ref<platform::AudioSource> source_;
};

}  // namespace

SoundHolder* SoundHolder::_default = nullptr;

SoundHolder::~SoundHolder() {
  if (_default == this) _default = nullptr;
}

SoundHolder* SoundHolder::Default() { return _default; }

void SoundHolder::Init() { _default = this; }

// ---- playing ----

const SoundHolder::SoundOption* SoundHolder::GetRandomSound(SoundClipType stype) const {
  platform::Scene* scene = platform::Scene::Current();
  for (const SoundPack& pack : soundPacks) {
    if (pack.soundClipType != stype) continue;
    if (pack.sounds.empty() || !scene) return nullptr;
    const int index = scene->GetRandom().Range(0, static_cast<int>(pack.sounds.size()));
    return &pack.sounds[index];
  }
  return nullptr;
}

// With sounds switched off the variant is still drawn, so the game's random
// sequence (and a replay of it) does not depend on the setting.
void SoundHolder::PlayFromSoundPack(SoundClipType stype) {
  const SoundOption* option = GetRandomSound(stype);
  if (option && option->clip && PlayerSettings::SoundsEnabled()) SpawnSoundSource(option->clip, option->volume);
}

void SoundHolder::PlayClip(std::shared_ptr<const platform::AudioClip> clip) {
  if (PlayerSettings::SoundsEnabled()) SpawnSoundSource(std::move(clip), 1);
}

SoundHolder::Voice* SoundHolder::FreeVoice(platform::Scene& scene) {
  for (size_t i = 0; i < voices_.size();) {
    Voice& v = voices_[i];
    platform::SceneNode* node = v.node.Get();
    platform::AudioSource* source = v.source.Get();
    if (!node || !source || node->IsPendingDestroy() || source->IsPendingDestroy()) {
      voices_[i] = std::move(voices_.back());  // gone with its parent or its scene
      voices_.pop_back();
      continue;
    }
    // Free: its clip is over (the node may be asleep), and it can wake in this scene.
    const platform::SceneNode* parent = node->Parent();
    if (&node->GetScene() == &scene && (!parent || parent->ActiveInHierarchy()) && source->Enabled() &&
        !source->IsPlaying())
      return &v;
    ++i;
  }
  return nullptr;
}

platform::SceneNode* SoundHolder::SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume) {
  platform::Scene* scene = platform::Scene::Current();
  if (!clip || !scene) return nullptr;

  Voice* voice = FreeVoice(*scene);
  if (!voice) {
    platform::SceneNode* node = audioPlayerPrefab ? audioPlayerPrefab->Instantiate(*scene, nullptr) : nullptr;
    if (!node) node = scene->CreateNode("SoundCue");
    platform::AudioSource* source = node->GetComponent<platform::AudioSource>();
    if (!source) source = node->AddComponent<platform::AudioSource>();
    node->AddComponent<CueVoice>(source);
    if (voices_.capacity() == 0) voices_.reserve(16);  // more than ever sound at once: no regrowth in play
    voices_.push_back({node, source, source->Pitch()});
    voice = &voices_.back();
  }
  platform::SceneNode* node = voice->node.Get();
  platform::AudioSource* source = voice->source.Get();

  // Cues sound at the listener, which the main camera carries.
  if (platform::Camera* camera = platform::Camera::Main(*scene)) {
    if (node->Parent() != &camera->Node()) node->SetParent(&camera->Node(), false);
    node->SetLocalPosition({0, 0, 0});
  }
  node->SetActive(true);  // a node asleep since its last cue wakes

  source->SetClip(std::move(clip));
  source->SetVolume(volume);
  source->SetPitch(voice->basePitch + scene->GetRandom().Range(-PITCH_JITTER, PITCH_JITTER));
  // The voice runs length / pitch seconds (the source clamps its pitch above
  // zero), so a lowered pitch does not cut the end of the clip off; after
  // that the node sleeps until another cue needs it.
  source->Play();
  return node;
}

}  // namespace game
