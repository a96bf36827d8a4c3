#include "services/sound_holder.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace game {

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

void SoundHolder::PlayFromSoundPack(SoundClipType stype) {
  const SoundOption* option = GetRandomSound(stype);
  if (option && option->clip) SpawnSoundSource(option->clip, option->volume);
}

void SoundHolder::PlayClip(std::shared_ptr<const platform::AudioClip> clip) { SpawnSoundSource(std::move(clip), 1); }

platform::SceneNode* SoundHolder::SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume) {
  platform::Scene* scene = platform::Scene::Current();
  if (!clip || !scene) return nullptr;

  platform::SceneNode* node = audioPlayerPrefab ? audioPlayerPrefab->Instantiate(*scene, nullptr) : nullptr;
  if (!node) node = scene->CreateNode("SoundCue");
  platform::AudioSource* source = node->GetComponent<platform::AudioSource>();
  if (!source) source = node->AddComponent<platform::AudioSource>();

  // Cues sound at the listener, which the main camera carries.
  if (platform::Camera* camera = platform::Camera::Main(*scene)) {
    node->SetParent(&camera->Node(), false);
    node->SetLocalPosition({0, 0, 0});
  }

  source->SetClip(clip);
  source->SetVolume(volume);
  source->SetPitch(source->Pitch() + scene->GetRandom().Range(-PITCH_JITTER, PITCH_JITTER));
  source->Play();
  // The voice runs length / pitch seconds; the node lives exactly that long,
  // so a lowered pitch does not cut the end of the clip off. (The source
  // clamps its pitch above zero.)
  scene->Destroy(node, clip->LengthSeconds() / source->Pitch());
  return node;
}

}  // namespace game
