// The run world of the heroine tests with what her scripted sequences need
// on top: look animators that know every state and parameter the sequences
// name (a one-second clip each, "SitToStand" carrying the stand-up hook), a
// collider so trigger volumes notice her, and a way to read how the attempt
// ended without a UI: a victory stores one more passed level once its delay
// is over, a failure only closes the attempt.
//
// Header-only; the finale tests of tests/track build their scenery on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "heroine/heroine_state_hooks.h"
#include "heroine/run_world.h"
#include "platform/animation/animation_clip.h"
#include "platform/physics/collider.h"

namespace heroine_test {

// A clip of `seconds` that poses nothing: states then have a length, so
// exit-time transitions and hooks behave as with the real figures.
inline std::shared_ptr<const platform::AnimationClip> BlankClip(float seconds, bool loop) {
  auto clip = std::make_shared<platform::AnimationClip>();
  clip->name = "Blank";
  clip->length = seconds;
  clip->loop = loop;
  return clip;
}

inline std::shared_ptr<const platform::AnimatorController> SequenceController() {
  auto controller = std::make_shared<platform::AnimatorController>();
  controller->AddBool("stopWalk").AddBool("walkToCry").AddBool("walkToDance").AddBool("backToWalk");
  controller->AddBool("stopClimb", true);
  controller->AddInt("walkID").AddFloat("climbSpeed", 1);
  platform::AnimatorLayer& layer = controller->AddLayer("Base");
  const auto loop = BlankClip(1, true);
  const auto once = BlankClip(1, false);
  for (const char* state : {"Idle", "Walk0", "Run", "Walk1", "Walk2", "Cry", "FinalDance", "Climb"})
    layer.AddState(state, loop);
  for (const char* state : {"MagicPose", "HitStop", "Sit", "WearShoe", "WearShoe2", "Kiss"}) layer.AddState(state, once);
  layer.AddState("SitToStand", once).AddHook(std::string(game::StandAnimationBehaviour::NAME));
  layer.AddTransition("SitToStand", "Idle").AtExitTime(1.0f);  // standing up ends, as on the figures
  controller->Resolve();
  return controller;
}

enum class Outcome { None, Victory, Fail };

class SequenceWorld : public RunWorld {
 public:
  explicit SequenceWorld(WorldOptions options = {}) : RunWorld(options) {
    auto controller = SequenceController();
    for (platform::Animator* animator : animators) animator->SetController(controller);
    body = heroine->AddComponent<platform::SphereCollider>(0.4f);
    body->center = {0, 0.5f, 0};
  }

  // Boots and reads the passed-levels count a victory will raise.
  void BootAndRun() {
    RunWorld::BootAndRun();
    passedAtStart = gm->GetPassedLevelsCount();
  }

  // How the attempt ended, once the manager's delay has run (0.5 s for a
  // failure, 0.3 s for a victory).
  Outcome Result() {
    if (gm->CurrentGameStatus() != game::GameStatus::Cutscene) return Outcome::None;
    return gm->GetPassedLevelsCount() > passedAtStart ? Outcome::Victory : Outcome::Fail;
  }
  bool Reported() const { return !gm->HandlesWinFailMessages(); }

  platform::Animator* Active() { return player->ActiveAnimator(); }
  bool Playing(std::string_view state) {
    platform::Animator* a = Active();
    return a && a->CurrentStateInfo().IsName(state);
  }

  platform::SphereCollider* body = nullptr;
  int passedAtStart = 0;
};

}  // namespace heroine_test
