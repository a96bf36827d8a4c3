// The state machine an animator runs, as data: parameters game code sets
// (speed, grounded, a jump trigger), layers of states that each play a clip,
// and transitions between states guarded by conditions on the parameters and
// by exit times. One controller is shared read-only by every animator of a
// kind of figure (all guards, all dancers); per-figure progress lives in the
// Animator. Content code builds controllers in C++; designers can write the
// same thing as JSON.
//
// Names are turned into indices by Resolve() (FromJson does it): transition
// targets, condition parameters, speed parameters, hook factories. Resolve
// after the last edit and before handing the controller to animators.
// References returned by the Add* builders stay valid as more are added.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.h"
#include "platform/animation/state_hook.h"

namespace platform {

enum class ParameterType : uint8_t { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0;  // bool and trigger: non-zero = set; int: rounded
};

// Bool and trigger parameters test IsTrue (a set trigger) or IsFalse; int and
// float parameters compare against the threshold (ints compare equal to the
// rounded threshold).
enum class ConditionMode : uint8_t { IsTrue, IsFalse, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::IsTrue;
  float threshold = 0;
  int parameterIndex = -1;  // filled by Resolve
};

struct AnimatorTransition {
  // ---- building ----
  AnimatorTransition& When(std::string parameter, ConditionMode mode, float threshold = 0);
  AnimatorTransition& WhenTrue(std::string parameter) { return When(std::move(parameter), ConditionMode::IsTrue); }
  AnimatorTransition& WhenFalse(std::string parameter) { return When(std::move(parameter), ConditionMode::IsFalse); }
  AnimatorTransition& WhenTrigger(std::string parameter) { return When(std::move(parameter), ConditionMode::IsTrue); }
  AnimatorTransition& AtExitTime(float normalizedTime);
  AnimatorTransition& Fade(float seconds);
  AnimatorTransition& StartAt(float normalizedTime);
  AnimatorTransition& AllowSelf();

  std::string to;                          // target state in the same layer
  std::vector<AnimatorCondition> conditions;  // all must hold; triggers among them are consumed
  bool hasExitTime = false;
  float exitTime = 1;       // normalised time of the source state (see ExitTimeReached)
  float duration = 0;       // cross-fade seconds; 0 = cut
  float offset = 0;         // normalised time the target starts at
  bool canTransitionToSelf = false;  // any-state transitions only: may re-enter the playing state
  bool enabled = true;      // false: never fires (a reader keeps unreadable ones so positions match the file)
  int target = -1;          // filled by Resolve; -1 = unusable
};

struct StateHookEntry {
  std::string name;          // registry name (also used in messages)
  StateHookFactory factory;  // empty = look the name up in StateHooks
};

struct AnimatorState {
  // ---- building ----
  AnimatorTransition& AddTransition(std::string to);
  AnimatorState& AddHook(std::string name);
  template <class T>
  AnimatorState& AddHook(std::string name) {
    hooks.push_back({std::move(name), [] { return std::unique_ptr<StateHook>(new T()); }});
    return *this;
  }

  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state that poses nothing
  float speed = 1;
  std::optional<bool> loop;     // overrides the clip's loop flag
  std::string speedParameter;   // float or int parameter multiplying `speed`; "" = none
  std::vector<StateHookEntry> hooks;
  std::deque<AnimatorTransition> transitions;  // tried in order; the first that holds fires
  int speedParameterIndex = -1;  // filled by Resolve
};

struct AnimatorLayer {
  // ---- building ----
  AnimatorState& AddState(std::string name, std::shared_ptr<const AnimationClip> clip = nullptr);
  AnimatorTransition& AddTransition(std::string_view from, std::string to);  // asserts `from` exists
  AnimatorTransition& AddAnyStateTransition(std::string to);

  // ---- lookup ----
  int StateIndex(std::string_view stateName) const;  // -1 when missing
  AnimatorState* FindState(std::string_view stateName);
  const AnimatorState* FindState(std::string_view stateName) const;

  std::string name;
  float weight = 1;           // 0..1; the first layer always counts fully
  std::string defaultState;   // "" = the first state
  std::deque<AnimatorState> states;
  std::deque<AnimatorTransition> anyState;  // tried before the playing state's own
  int defaultIndex = -1;      // filled by Resolve
};

class AnimatorController {
 public:
  using ClipLookup = std::function<std::shared_ptr<const AnimationClip>(std::string_view name)>;

  // ---- parameters ----
  AnimatorController& AddBool(std::string name, bool defaultValue = false);
  AnimatorController& AddInt(std::string name, int defaultValue = 0);
  AnimatorController& AddFloat(std::string name, float defaultValue = 0);
  AnimatorController& AddTrigger(std::string name);
  int ParameterIndex(std::string_view parameterName) const;  // -1 when missing

  // ---- layers ----
  AnimatorLayer& AddLayer(std::string layerName, float weight = 1);
  int LayerIndex(std::string_view layerName) const;  // -1 when missing

  // ---- resolving ----
  // Fills every index from its name. Problems come back as one message with
  // a path per problem ("layers[0].states[3].transitions[0].conditions[1]:
  // unknown parameter 'Spped'"); what they touch is disabled, the rest works.
  std::string Resolve();
  bool IsResolved() const { return resolved_; }

  // ---- JSON ----
  // {"name": "Guard",
  //  "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "Jump", "type": "trigger"}],
  //  "clips": [ clip objects, see AnimationClip::FromJson ],
  //  "layers": [{"name": "Base", "weight": 1, "default": "Idle",
  //              "states": [{"name": "Idle", "clip": "Idle", "speed": 1, "loop": true,
  //                          "speedParameter": "Speed", "hooks": ["Dust"],
  //                          "transitions": [{"to": "Run", "conditions": [{"parameter": "Speed",
  //                                           "mode": "greater", "threshold": 0.1}],
  //                                           "exitTime": 0.9, "duration": 0.2, "offset": 0}]}],
  //              "anyState": [ transitions ]}]}
  // A single-layer controller may put "states", "default" and "anyState" at
  // the top instead of "layers" (paths then read "states[3]..."). Condition
  // modes: "true", "false", "greater", "less", "equals", "notEquals" (or
  // ">", "<", "==", "!="); "trigger"/"set" for triggers. A state's "clip"
  // names a clip of "clips" first, then asks `clips`. The result is resolved;
  // `error` lists every problem (reading and resolving) and is empty when
  // the document was clean. Does not log.
  static AnimatorController FromJson(const nlohmann::json& json, std::string& error, const ClipLookup& clips = {});

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::deque<AnimatorLayer> layers;

 private:
  std::string ResolveNames(bool firstLayerAtTop);

  bool resolved_ = false;
};

}  // namespace platform
