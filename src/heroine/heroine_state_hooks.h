// Hooks on the states of the heroine's look animators: through them the
// animation itself steps her back after a stumble, lifts her on tiptoe,
// ends the seated pose of the coach and ends a room's scripted action. The
// controller data attaches them to states by the names registered below;
// one hook object exists per animator and state, so each look keeps its own
// progress.
#pragma once

#include <string_view>

#include "platform/animation/state_hook.h"
#include "platform/math/curve.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}  // namespace platform

namespace game {

class GameManager;
class LevelSettings;
class PlayerController;

// ---- registration ----
// Registers the four hooks under their class names, leaving a name that is
// registered already as it is. Controllers resolved after this get them.
void RegisterHeroineStateHooks();

// The heroine a hook acts on: the PlayerController on the animator's node
// or its nearest ancestor with one, else the game manager's.
PlayerController* HeroineOf(const platform::Animator& animator);

// Steps her back BACKTRACK metres, at 1 metre per second, when its state
// begins. Its clock runs once per level: a second entry in the same level
// moves her for a single update.
class OrlennaEndState : public platform::StateHook {
 public:
  static constexpr std::string_view NAME = "OrlennaEndState";
  static constexpr float BACKTRACK = 0.35f;  // seconds (and metres) of the step back

  OrlennaEndState();  // subscribes to the level-change event
  ~OrlennaEndState() override;

  void LevelRestart(LevelSettings* ls);
  void OnStateEnter(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
  void OnStateUpdate(platform::Animator& animator, const platform::StateInfo& state, int layer) override;

  bool Moving() const { return _move; }
  float Elapsed() const { return _progress; }  // seconds moved in this level

 private:
  void Subscribe();

  bool _move = false;
  float _progress = 0;                  // seconds
  platform::Ref<GameManager> _manager;  // the one subscribed to
};

// Raises (or, inverse, lowers) the node above the animated model by
// HEIGHT x curve while its state plays, from the height it had on entry;
// x and z stay.
class OrlennaLegUpBehaviour : public platform::StateHook {
 public:
  static constexpr std::string_view NAME = "OrlennaLegUpBehaviour";
  static constexpr float HEIGHT = 0.05f;  // metres at curve value 1

  // For controller data that sets the two values of a state's hook.
  static platform::StateHookFactory Factory(bool inverse, platform::Curve heightCurve);

  void OnStateEnter(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
  void OnStateUpdate(platform::Animator& animator, const platform::StateInfo& state, int layer) override;

  bool Stopped() const { return _stopped; }

  // ---- animation data ----
  bool _inverse = false;
  platform::Curve _heightCurve = platform::Curve::EaseInOut(0, 0, 1, 1);  // factor over 0..1

 private:
  bool _stopped = true;
  float _savedHeight = 0;  // world y on entry, metres
  platform::Ref<platform::SceneNode> _modelTr;
};

// Leaving the stand-up state ends the seated pose of the coach finale: her
// height goes back to her look's and she walks on to her saved point.
class StandAnimationBehaviour : public platform::StateHook {
 public:
  static constexpr std::string_view NAME = "StandAnimationBehaviour";
  void OnStateExit(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
};

// Leaving the state ends the heroine's special event (a room's action).
class SpecialActionStateBehaviour : public platform::StateHook {
 public:
  static constexpr std::string_view NAME = "SpecialActionStateBehaviour";
  void OnStateExit(platform::Animator& animator, const platform::StateInfo& state, int layer) override;
};

}  // namespace game
