#include "services/sound_holder.h"

#include <algorithm>

#include "game/player_settings.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/log/log.h"
#include "platform/input/input.h"
#include "platform/math/random.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"
#include "services/music_player.h"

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

void SoundHolder::Make(SoundPack& pack) {
  while (pack.make && MakeOne(pack)) {
  }
}

bool SoundHolder::MakeOne(SoundPack& pack) {
  if (!pack.make) return false;
  if (static_cast<int>(pack.sounds.size()) < pack.toMake)
    pack.sounds.push_back(pack.make(static_cast<int>(pack.sounds.size())));
  if (static_cast<int>(pack.sounds.size()) >= pack.toMake) pack.make = nullptr;
  return true;
}

SoundHolder::SoundPack* SoundHolder::FindPack(SoundClipType stype) {
  for (SoundPack& pack : soundPacks) {
    if (pack.soundClipType != stype) continue;
    Make(pack);
    return &pack;
  }
  return nullptr;
}

bool SoundHolder::MakeNextSound() {
  for (SoundPack& pack : soundPacks)
    if (MakeOne(pack)) return true;
  return false;
}

bool SoundHolder::HasPendingPacks() const {
  for (const SoundPack& pack : soundPacks)
    if (pack.make) return true;
  return false;
}

const SoundHolder::SoundOption* SoundHolder::GetRandomSound(SoundClipType stype) {
  platform::Scene* scene = platform::Scene::Current();
  SoundPack* pack = FindPack(stype);
  if (!pack || pack->sounds.empty() || !scene) return nullptr;
  const int index = scene->GetRandom().Range(0, static_cast<int>(pack->sounds.size()));
  return &pack->sounds[index];
}

void SoundHolder::PlayFromSoundPack(SoundClipType stype) {
  const SoundOption* option = GetRandomSound(stype);
  if (option && option->clip) Spawn(*FindPack(stype), *option, 1, 0);
}

void SoundHolder::PlayFromSoundPackAt(SoundClipType stype, platform::Vec3 worldPosition) {
  if (platform::Scene* scene = platform::Scene::Current())
    PlayFromSoundPackPanned(stype, ScreenPan(*scene, worldPosition));
}

void SoundHolder::PlayFromSoundPackPanned(SoundClipType stype, float pan) {
  const SoundOption* option = GetRandomSound(stype);
  if (option && option->clip) Spawn(*FindPack(stype), *option, 1, pan);
}

void SoundHolder::PlayStepOfSoundPack(SoundClipType stype, int step, platform::Vec3 worldPosition) {
  if (platform::Scene* scene = platform::Scene::Current())
    PlayStepOfSoundPackPanned(stype, step, ScreenPan(*scene, worldPosition));
}

void SoundHolder::PlayStepOfSoundPackPanned(SoundClipType stype, int step, float pan) {
  SoundPack* pack = FindPack(stype);
  if (!pack || pack->sounds.empty()) return;
  const int count = static_cast<int>(pack->sounds.size());
  const SoundOption& option = pack->sounds[((step % count) + count) % count];
  if (option.clip) Spawn(*pack, option, 0, pan);
}

void PlayCueAt(SoundClipType stype, platform::Vec3 worldPosition) {
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPackAt(stype, worldPosition);
}

void PlayCueStepAt(SoundClipType stype, int step, platform::Vec3 worldPosition) {
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayStepOfSoundPack(stype, step, worldPosition);
}

float SoundHolder::ScreenPan(platform::Scene& scene, platform::Vec3 worldPosition) {
  platform::Camera* camera = platform::Camera::Main(scene);
  const int width = scene.GetInput().ScreenWidth();
  if (!camera || width <= 0) return 0;
  const platform::Vec3 screen = camera->WorldToScreenPoint(worldPosition);
  if (screen.z <= 0) return 0;
  const float x = std::clamp(screen.x / static_cast<float>(width) * 2 - 1, -1.0f, 1.0f);
  return x * PAN_WIDTH;
}

platform::SceneNode* SoundHolder::Spawn(const SoundPack& pack, const SoundOption& option, float pitchOffset,
                                        float pan) {
  // With sounds switched off the variant has still been drawn, so the
  // game's random sequence (and a replay of it) does not depend on the setting.
  if (!PlayerSettings::SoundsEnabled()) return nullptr;
  // The pack and option may move if a pending pack is made while this plays;
  // copy what is needed first.
  const float duck = pack.duckMusicTo;
  const float jitter = pitchOffset;
  platform::SceneNode* node = SpawnSoundSource(option.clip, option.volume, jitter, pan);
  if (node && duck < 1)
    if (MusicPlayer* music = MusicPlayer::Default()) music->Duck(duck, option.clip->LengthSeconds());
  return node;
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

SoundHolder::Voice& SoundHolder::AddVoice(platform::Scene& scene) {
  platform::SceneNode* node = audioPlayerPrefab ? audioPlayerPrefab->Instantiate(scene, nullptr) : nullptr;
  if (!node) node = scene.CreateNode("SoundCue");
  platform::AudioSource* source = node->GetComponent<platform::AudioSource>();
  if (!source) source = node->AddComponent<platform::AudioSource>();
  node->AddComponent<CueVoice>(source);
  if (voices_.capacity() == 0) voices_.reserve(16);  // more than ever sound at once: no regrowth in play
  voices_.push_back({node, source, source->Pitch()});
  return voices_.back();
}

void SoundHolder::PrepareVoices(platform::Scene& scene, size_t count) {
  while (voices_.size() < count) AddVoice(scene).node.Get()->SetActive(false);  // asleep until a cue takes it
}

platform::SceneNode* SoundHolder::SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume) {
  return SpawnSoundSource(std::move(clip), volume, 1, 0);
}

platform::SceneNode* SoundHolder::SpawnSoundSource(std::shared_ptr<const platform::AudioClip> clip, float volume,
                                                   float jitterScale, float pan) {
  platform::Scene* scene = platform::Scene::Current();
  if (!clip || !scene) return nullptr;

  Voice* voice = FreeVoice(*scene);
  if (!voice) voice = &AddVoice(*scene);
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
  source->SetPan(pan);
  source->SetPitch(jitterScale > 0 ? voice->basePitch + jitterScale * scene->GetRandom().Range(-PITCH_JITTER, PITCH_JITTER)
                                   : voice->basePitch);
  // The voice runs length / pitch seconds (the source clamps its pitch above
  // zero), so a lowered pitch does not cut the end of the clip off; after
  // that the node sleeps until another cue needs it.
  source->Play();
  return node;
}

}  // namespace game
