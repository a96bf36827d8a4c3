// Game code that runs when an animator enters, plays or leaves a state: dust
// at the feet while "Run" plays, a hit box live only during "Attack". Hooks
// are attached to states in the controller data by name, so a controller
// written as JSON can use hooks that game code provides: the game registers
// a factory under that name, and every animator playing the controller gets
// its own instance per state (a hook may keep per-animator state).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Animator;

// Where a state stands, as seen by hooks and by Animator::CurrentStateInfo.
struct StateInfo {
  bool IsName(std::string_view stateName) const { return name == stateName; }

  std::string_view name;     // "" when the layer plays nothing; valid while the controller is
  float normalizedTime = 0;  // elapsed over length: 1 per play, past 1 while looping
  float length = 0;          // seconds of the state's clip; 0 without a clip
  bool loop = false;
};

class StateHook {
 public:
  virtual ~StateHook() = 0;

  // ---- state callbacks (each optional) ----
  // Enter runs in the animation step after the state was chosen (by Play,
  // CrossFade or a transition); Update in every animation step it plays,
  // including while it fades in or out; Exit when it stops contributing (at
  // once for a cut, when the fade-out ends otherwise). A hook may call Play,
  // set parameters or destroy things; the animator copes.
  virtual void OnStateEnter(Animator& animator, const StateInfo& state, int layer) {}
  virtual void OnStateUpdate(Animator& animator, const StateInfo& state, int layer) {}
  virtual void OnStateExit(Animator& animator, const StateInfo& state, int layer) {}
};

using StateHookFactory = std::function<std::unique_ptr<StateHook>()>;

// Process-wide registry of hook factories by name.
class StateHooks {
 public:
  // ---- registration ----
  // Replaces an existing factory of that name. Register before the
  // controllers naming it are resolved, or they report it as unknown.
  static void Register(std::string name, StateHookFactory factory);
  template <class T>
  static void Register(std::string name) {
    Register(std::move(name), [] { return std::unique_ptr<StateHook>(new T()); });
  }
  static void Unregister(std::string_view name);

  // ---- lookup ----
  static bool IsRegistered(std::string_view name);
  static std::unique_ptr<StateHook> Create(std::string_view name);  // nullptr when unknown
};

}  // namespace platform
