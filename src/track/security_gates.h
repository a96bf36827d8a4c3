// One gate set of the security post: its gate and the two guards beside it.
// The post arms the sets the heroine may pass; when she reaches this set's
// trigger an armed gate swings open, while at an unarmed one the guards step
// in front of her for one second and then stop her (she cries and the level
// is lost). Guards idle in a randomly drawn state from a random point of it,
// so neighbouring guards do not move in step.
#pragma once

#include <array>
#include <string_view>

#include "game/animation_names.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Animator;
class Collider;
class SceneNode;
}  // namespace platform

namespace game {

class Gates;
class PlayerController;

class SecurityGates : public platform::Component {
 public:
  static constexpr float STOP_DISTANCE = 3;  // metres before the gate (along its -z) where a stopped heroine stands
  static constexpr std::string_view ANIM_IDLE_VAL = anim_param::IdleVal;  // int 0..3

  // ---- set by the post ----
  // Where a heroine stopped at this set stands: the gate's local (0, 0, -3) in world space.
  platform::Vec3 GetStopPosition() const;
  void SetActivatedStatus(bool x) { _activated = x; }

  // ---- guards ----
  void StartAnim();  // a freshly drawn idle state, start point and mood for each guard
  static std::string_view IdleStateFor(float v);  // the idle a guard starts in, by a uniform draw v in [0, 1)

  // ---- level change (through the post) ----
  // Gate shut, disarmed, contact live again, guards back and idling anew.
  void Restart();

  // ---- state, for tests ----
  bool Activated() const { return _activated; }
  bool IgnoreCollision() const { return _ignoreCollision; }
  bool MovingGuards() const { return _moveGuards; }
  float MoveValue() const { return _moveVal; }
  // 0, 1: the guards' start positions; 2, 3: their blocking positions (world).
  const std::array<platform::Vec3, 4>& GuardPositions() const { return _positions; }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& col) override;

 private:
  void Prepare();  // takes the guards' places once
  void StartIdle(platform::SceneNode* guard);
  static platform::Animator* AnimatorOf(platform::SceneNode* guard);

 public:
  // ---- scene data ----
  platform::Ref<Gates> _gates;
  platform::Ref<platform::SceneNode> _leftGuard;
  platform::Ref<platform::SceneNode> _rightGuard;

 private:
  std::array<platform::Vec3, 4> _positions{};
  bool _activated = false;
  bool _ignoreCollision = false;
  bool _moveGuards = false;
  float _moveVal = 0;  // 0..1 over the guards' one-second step
  bool _prepared = false;
  platform::Ref<PlayerController> _contact;  // who reached the trigger; used when the manager has no heroine
};

}  // namespace game
