/*
 * Holds one emitter for each kind of burst, spawned from templates in OnStart, and plays that same
 * emitter again on every call. A call made before OnStart, or for an emitter that could not be
 * spawned, does nothing.
 */
#include "effects/effects_manager.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/log/log.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace game {

EffectsManager* EffectsManager::_current = nullptr;

EffectsManager::~EffectsManager() {
  // Only the registered instance clears the pointer, so destroying an older manager leaves a newer
  // one current.
  if (_current == this) _current = nullptr;
}

EffectsManager* EffectsManager::Current() { return _current; }

void EffectsManager::OnCreate() { _current = this; }

void EffectsManager::OnStart() {
  // The heroine is looked up once, here. If there is none yet, her two emitters stay empty for the
  // life of this component.
  GameManager* gm = GameManager::Current();
  PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
  platform::SceneNode* heroineNode = heroine ? &heroine->Node() : nullptr;
  if (!heroineNode) platform::Log::Warning("effects", "no heroine registered: her bursts are not attached");
  if (heroineNode) _dressChangeEffect = Spawn(DRESS_CHANGE_EFFECT_PATH, heroineNode, {0, 2, 0});
  // Parented to this node, not to the heroine, so a burst placed at a star does not move along
  // with her.
  _starPartsEffect = Spawn(STAR_PARTS_EFFECT_PATH, &Node(), {0, 0, 0});
  if (heroineNode) _badEffect = Spawn(BAD_EFFECT_PATH, heroineNode, {0, 1, 0});
}

platform::ParticleEmitter* EffectsManager::Spawn(std::string_view path, platform::SceneNode* parent,
                                                 platform::Vec3 localPosition) {
  platform::SceneNode* copy = GetScene().GetTemplates().Instantiate(path, GetScene(), parent);
  if (!copy) return nullptr;
  copy->SetLocalPosition(localPosition);
  return copy->GetComponentInChildren<platform::ParticleEmitter>(true);
}

void EffectsManager::StarCollected(platform::SceneNode* t) {
  platform::ParticleEmitter* e = _starPartsEffect.Get();
  if (!e || !t) return;
  // The half metre is added along the y axis, not along the star's own up, so a tilted star still
  // gets its burst straight above it. The emitter is moved before Play so that the burst starts
  // there.
  e->Node().SetPositionAndRotation(t->Position() + platform::Vec3{0, 0.5f, 0}, t->Rotation());
  e->Play();
}

void EffectsManager::BadItemCollected() {
  if (platform::ParticleEmitter* e = _badEffect.Get()) e->Play();
}

void EffectsManager::DressChangeEffect() {
  if (platform::ParticleEmitter* e = _dressChangeEffect.Get()) e->Play();
}

}  // namespace game
