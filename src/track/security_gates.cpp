/*
 * Resolves one contact per attempt between the heroine and a gate set. The trigger handler reads
 * the armed flag at the moment of contact, so the flag has to be set before she arrives. An armed
 * set hands over to its gate at once; an unarmed one only starts the guards' step, which the frame
 * handler carries on and ends by stopping her. Restart puts both paths back to their beginning.
 */
#include "track/security_gates.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/math/random.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "track/gates.h"
#include "services/sound_holder.h"

namespace game {

// The bounds are strict: 0.6 gives Idle1, while exactly 0.25 falls through to Angry.
std::string_view SecurityGates::IdleStateFor(float v) {
  if (v > 0.75f) return anim_state::Idle0;
  if (v > 0.5f) return anim_state::Idle1;
  if (v > 0.25f) return anim_state::Idle2;
  return anim_state::Angry;
}

void SecurityGates::OnStart() {
  Prepare();
  StartAnim();
}

// Runs before anything moves the guards, since the blocking places are worked out from where they
// stand and face at that moment.
void SecurityGates::Prepare() {
  if (_prepared) return;
  _prepared = true;
  if (_leftGuard) {
    _positions[0] = _leftGuard->Position();
    _positions[2] = _leftGuard->TransformPoint({-1, 0, 1});
  }
  if (_rightGuard) {
    _positions[1] = _rightGuard->Position();
    _positions[3] = _rightGuard->TransformPoint({1, 0, 1});
  }
}

platform::Vec3 SecurityGates::GetStopPosition() const {
  const platform::SceneNode& gate = _gates ? _gates->Node() : Node();
  return gate.TransformPoint({0, 0, -STOP_DISTANCE});
}

platform::Animator* SecurityGates::AnimatorOf(platform::SceneNode* guard) {
  return guard ? guard->GetComponentInChildren<platform::Animator>() : nullptr;
}

void SecurityGates::StartAnim() {
  StartIdle(_leftGuard.Get());
  StartIdle(_rightGuard.Get());
}

void SecurityGates::StartIdle(platform::SceneNode* guard) {
  platform::Animator* animator = AnimatorOf(guard);
  if (!animator) return;
  platform::Random& random = GetScene().GetRandom();
  const float v = random.Value();
  // The second draw is the start point within the state, independent of the one that chose it.
  animator->Play(IdleStateFor(v), 0, random.Value());
  animator->SetInt(ANIM_IDLE_VAL, random.Range(0, 4));
}

void SecurityGates::OnTriggerEnter(platform::Collider& col) {
  if (_ignoreCollision || !col.CompareTag(PlayerController::TAG_NAME)) return;
  _contact = col.Node().GetComponentInParent<PlayerController>();
  if (_activated) {
    if (_gates) _gates->StartOpening();
  } else {
    Prepare();
    _moveGuards = true;
    _moveVal = 0;
    if (platform::Animator* left = AnimatorOf(_leftGuard.Get())) left->Play(anim_state::StepLeft);
    if (platform::Animator* right = AnimatorOf(_rightGuard.Get())) right->Play(anim_state::StepRight);
    PlayCueAt(SoundClipType::GuardsStop, Node().Position());
  }
  // Latched on both paths, so a second contact can't restart the step or the swing; Restart clears
  // it.
  _ignoreCollision = true;
}

void SecurityGates::OnFrame() {
  if (!_moveGuards) return;
  _moveVal = platform::MoveTowards(_moveVal, 1, GetTime().deltaTime);
  if (_leftGuard) _leftGuard->SetPosition(platform::Lerp(_positions[0], _positions[2], _moveVal));
  if (_rightGuard) _rightGuard->SetPosition(platform::Lerp(_positions[1], _positions[3], _moveVal));
  // MoveTowards stops exactly on its target, so the equality is reached: steps of 0.3 give 0.3,
  // 0.6, 0.9, 1. Clearing the flag makes the stop happen once.
  if (_moveVal == 1) {
    _moveGuards = false;
    GameManager* gm = GameManager::Instance();
    PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
    if (!heroine) heroine = _contact.Get();
    if (heroine) heroine->SadStop();
  }
}

void SecurityGates::Restart() {
  // A restart may come before OnStart; without this the guards would be sent to the zeroed
  // positions.
  Prepare();
  if (_gates) _gates->Close();
  _activated = false;
  _ignoreCollision = false;
  _moveGuards = false;
  _moveVal = 0;
  if (_leftGuard) _leftGuard->SetPosition(_positions[0]);
  if (_rightGuard) _rightGuard->SetPosition(_positions[1]);
  StartAnim();
}

}  // namespace game
