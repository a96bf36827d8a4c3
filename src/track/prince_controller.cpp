/*
 * Plays the prince's part by sending his animator to named states and switching the shoe node he
 * holds. Creation registers the state hook; start hides the shoe and subscribes to level changes.
 * Knee shows the shoe, and the end of kneeling comes back through the hook to OnShoeClothed.
 */
#include "track/prince_controller.h"

#include <string>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/animation/state_hook.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "track/prince_end_animation.h"

namespace game {

// The check lets every prince's constructor call this, even after content has already done so.
void RegisterPrinceStateHooks() {
  if (!platform::StateHooks::IsRegistered(PrinceEndAnimation::NAME))
    platform::StateHooks::Register<PrinceEndAnimation>(std::string(PrinceEndAnimation::NAME));
}

PrinceController::PrinceController() { RegisterPrinceStateHooks(); }

void PrinceController::OnStart() {
  if (_shoe) _shoe->SetActive(false);
  GameManager::Instance()->SubscribeToLevelChangeEvent<&PrinceController::RestartLevel>(this);
}

void PrinceController::OnDestroy() {
  if (GameManager* gm = GameManager::Current())
    gm->UnsubscribeFromLevelChangeEvent<&PrinceController::RestartLevel>(this);
}

void PrinceController::RestartLevel(LevelSettings*) {
  if (_shoe) _shoe->SetActive(false);
}

void PrinceController::Knee() {
  if (_shoe) _shoe->SetActive(true);
  Play(ANIM_KNEE_STATE);
}

void PrinceController::Animation_Kiss() { Play(ANIM_KISS_STATE); }

// Playing the stand state can itself end the kneeling one and bring the hook back here. The repeat
// sets the same states again and toggles nothing, so it ends in the same pose.
void PrinceController::OnShoeClothed() {
  if (_shoe) _shoe->SetActive(true);
  GameManager* gm = GameManager::Instance();
  PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
  if (!heroine) heroine = GetScene().FindComponent<PlayerController>();
  if (heroine) heroine->Special_ChangeShoe();
  if (_shoeEmitter) _shoeEmitter->Play();
  Play(ANIM_STAND_STATE);
}

void PrinceController::Play(std::string_view state) {
  if (platform::Animator* animator = _animator.Get()) animator->Play(state);
}

}  // namespace game
