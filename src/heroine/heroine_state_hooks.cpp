/*
 * Lets the heroine's animation states drive her game logic. The animator calls a hook as its state
 * begins, plays or ends, and the hook finds the heroine, through the figure's ancestors or the
 * game manager, and moves her or changes her status. The tiptoe hook needs no heroine, as it works
 * on the node above the animator. The step-back hook also listens to the game manager's level
 * changes, because its clock lasts for a whole level and not for one visit to the state.
 */
#include "heroine/heroine_state_hooks.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"

namespace game {

namespace {

template <class T>
void RegisterIfMissing(std::string_view name) {
  // The heroine's constructor runs the registration each time one is built, so repeated calls must
  // be harmless; a hook registered earlier under the same name, such as one with its own curve, is
  // kept.
  if (!platform::StateHooks::IsRegistered(name)) platform::StateHooks::Register<T>(std::string(name));
}

PlayerController* HeroineOfManager() {
  GameManager* gm = GameManager::Current();
  return gm ? gm->PlayerController() : nullptr;
}

// The clock the animator itself runs on, so a paused game pauses the hook.
float FrameTime(const platform::Animator& animator) {
  const platform::Time& time = animator.GetTime();
  return animator.UsesUnscaledTime() ? time.unscaledDeltaTime : time.deltaTime;
}

}  // namespace

// ---- registration ----

void RegisterHeroineStateHooks() {
  RegisterIfMissing<OrlennaEndState>(OrlennaEndState::NAME);
  RegisterIfMissing<OrlennaLegUpBehaviour>(OrlennaLegUpBehaviour::NAME);
  RegisterIfMissing<StandAnimationBehaviour>(StandAnimationBehaviour::NAME);
  RegisterIfMissing<SpecialActionStateBehaviour>(SpecialActionStateBehaviour::NAME);
}

PlayerController* HeroineOf(const platform::Animator& animator) {
  if (PlayerController* player = animator.Node().GetComponentInParent<PlayerController>()) return player;
  return HeroineOfManager();
}

// ---- OrlennaEndState ----

OrlennaEndState::OrlennaEndState() { Subscribe(); }

OrlennaEndState::~OrlennaEndState() {
  // The manager lives for the whole game, the figures may not: a handler
  // left behind would be called on a freed hook.
  if (GameManager* gm = _manager.Get()) gm->UnsubscribeFromLevelChangeEvent<&OrlennaEndState::LevelRestart>(this);
}

void OrlennaEndState::Subscribe() {
  // Keeps the handler from being added twice, as the constructor and each state entry come through
  // here. Without a manager _manager stays empty, so the next entry tries again.
  if (_manager) return;
  GameManager* gm = GameManager::Current();
  if (!gm) return;
  gm->SubscribeToLevelChangeEvent<&OrlennaEndState::LevelRestart>(this);
  _manager = gm;
}

// The only place the clock returns to 0, which allows a full step back again in the new level.
void OrlennaEndState::LevelRestart(LevelSettings*) {
  _move = false;
  _progress = 0;
}

void OrlennaEndState::OnStateEnter(platform::Animator&, const platform::StateInfo&, int) {
  // Figures built before the game manager existed subscribe on first use.
  Subscribe();
  _move = true;
}

void OrlennaEndState::OnStateUpdate(platform::Animator& animator, const platform::StateInfo&, int) {
  if (!_move) return;
  const float t = FrameTime(animator);
  // The clock is checked after the move, so the last update counts in full: with updates of 0.1 s
  // it passes 0.35 at the fourth, and she has gone back 0.4 m.
  _progress += t;
  if (PlayerController* player = HeroineOf(animator))
    player->Special_Move(platform::axis::Forward * -t, platform::Space::Self);
  if (_progress >= BACKTRACK) _move = false;
}

// ---- OrlennaLegUpBehaviour ----

platform::StateHookFactory OrlennaLegUpBehaviour::Factory(bool inverse, platform::Curve heightCurve) {
  return [inverse, curve = std::move(heightCurve)] {
    auto hook = std::make_unique<OrlennaLegUpBehaviour>();
    hook->_inverse = inverse;
    // Copied, not moved: the factory can be called again for another animator, and each hook needs
    // its own curve.
    hook->_heightCurve = curve;
    return std::unique_ptr<platform::StateHook>(std::move(hook));
  };
}

// Takes the starting height afresh on each entry and rearms the hook. An animator node without a
// parent leaves nothing to move, and the updates then do nothing.
void OrlennaLegUpBehaviour::OnStateEnter(platform::Animator& animator, const platform::StateInfo&, int) {
  platform::SceneNode* model = animator.Node().Parent();
  _modelTr = model;
  _savedHeight = model ? model->Position().y : 0;
  _stopped = false;
}

void OrlennaLegUpBehaviour::OnStateUpdate(platform::Animator&, const platform::StateInfo& state, int) {
  if (_stopped) return;
  platform::SceneNode* model = _modelTr.Get();
  if (!model) return;
  // A state without a clip has no length: it counts as already over.
  const float p = state.length > 0 ? std::min(state.normalizedTime / state.length, 1.0f) : 1.0f;
  float y;
  if (_inverse) {
    if (p == 0) _stopped = true;
    y = _savedHeight + _heightCurve(p) * -HEIGHT;
  } else {
    // The exact comparison works because p is capped at 1.0f. The final height is still written in
    // this update; later ones return early.
    if (p == 1) _stopped = true;
    // Measured from the entry height, not the current one, so updates don't add up: entered at y
    // 1.2, a curve value of 1 gives 1.25.
    y = _savedHeight + _heightCurve(p) * HEIGHT;
  }
  // Read afresh so that her travel in x and z since the entry is kept.
  const platform::Vec3 position = model->Position();
  model->SetPosition({position.x, y, position.z});
}

// ---- StandAnimationBehaviour ----

void StandAnimationBehaviour::OnStateExit(platform::Animator& animator, const platform::StateInfo&, int) {
  // Asks the manager first and the figure's ancestors second, the reverse of HeroineOf.
  PlayerController* player = HeroineOfManager();
  if (!player) player = animator.Node().GetComponentInParent<PlayerController>();
  if (!player) return;
  player->_additionalHeight = player->Stage() == OrlennaStage::FinalView ? PlayerController::FINALVIEW_HEIGHT : 0.0f;
  // The controller's frame step switches on this status, so from here on it runs MoveToPointStep.
  player->_status = PlayerController::PlayerStatus::MoveToPoint;
}

// ---- SpecialActionStateBehaviour ----

void SpecialActionStateBehaviour::OnStateExit(platform::Animator& animator, const platform::StateInfo&, int) {
  if (PlayerController* player = HeroineOf(animator)) player->SpecialEventEnded();
}

}  // namespace game
