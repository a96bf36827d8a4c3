// Plays an AnimatorController on the figure it sits on: game code sets
// parameters (speed, grounded, a jump trigger) or calls Play/CrossFade; each
// animation step (frame step 6) the animator moves its states on, takes the
// transitions whose conditions hold, runs state hooks, fires clip events into
// the components of its node, and poses the child nodes its clips name.
//
// Step rules, per layer:
// - a state entered since the last step (Play, CrossFade, a new controller)
//   is shown at its entry time in that step; its hooks' OnStateEnter and the
//   events exactly at its entry time run first;
// - otherwise time moves by deltaTime * Speed() * state speed, the events
//   crossed fire (every loop cycle; none skipped by a long frame), then at
//   most one transition is taken (any-state transitions first), then every
//   playing state's OnStateUpdate runs;
// - only the state being entered or playing fires events; one fading out is
//   silent (no doubled footsteps during a blend).
// A hook or event may call Play, set parameters, destroy or deactivate
// things: the step stops at once if this animator is no longer live, and a
// state switch made by a callback is honoured from that point on.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation_bindings.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/state_hook.h"
#include "platform/scene/component.h"

namespace platform {

class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  // ---- controller ----
  // Starts every layer in its default state (hooks are told in the next
  // step). A controller that was not resolved is resolved as a private copy,
  // with its problems logged. Set from inside a hook or event, it takes over
  // after the current step; the old states get no exit calls.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const AnimatorController* Controller() const { return controller_.get(); }
  // Looks up every child path again (after the figure rebuilt its parts).
  void Rebind();

  // ---- playback ----
  // Switches at once, no fade: CurrentStateInfo reports the new state now;
  // OnStateExit of the old and OnStateEnter of the new run in the next step.
  // normalizedTime 0.5 starts half way through the clip.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);
  // Blends from what the layer shows now to `state` over `seconds`.
  void CrossFade(std::string_view state, float seconds, int layer = 0, float normalizedTime = 0);
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }  // multiplies every state; 0 pauses, fades included
  // UI panels keep animating while the game is paused (time scale 0).
  bool UsesUnscaledTime() const { return unscaledTime_; }
  void SetUsesUnscaledTime(bool unscaled) { unscaledTime_ = unscaled; }
  // A figure far from the camera is posed less often, or not at all (see
  // AnimationSystem); its time, transitions, hooks and events run every
  // step all the same. Only for animators whose poses nothing reads but the
  // renderer (figures' joints, never colliders or UI).
  bool PosedByDistance() const { return posedByDistance_; }
  void SetPosedByDistance(bool byDistance) { posedByDistance_ = byDistance; }

  // ---- parameters ----
  // By name; an unknown name or a type mismatch is logged once and ignored.
  void SetBool(std::string_view name, bool value);
  void SetInt(std::string_view name, int value);
  void SetFloat(std::string_view name, float value);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetBool(std::string_view name) const;  // also reads a trigger
  int GetInt(std::string_view name) const;
  float GetFloat(std::string_view name) const;

  // ---- state ----
  // The state the layer is in; during a fade, the one fading in.
  StateInfo CurrentStateInfo(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  bool HasState(std::string_view state) const;  // in any layer
  bool HasState(std::string_view state, int layer) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  int LayerIndex(std::string_view layerName) const;  // -1 when missing
  float LayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);  // 0..1; the first layer always counts fully

  // ---- engine ----
  // One animation step; the AnimationSystem calls it for every live animator.
  // pose false: everything but posing the nodes (the next posed step shows
  // the pose of its own time, as if every step had posed).
  void Advance(float deltaSeconds, bool pose = true);

 protected:
  void OnAttach() override;
  void OnDetach() override;

 private:
  enum class HookCall { Enter, Update, Exit };

  struct ParameterValue {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct StateRuntime {
    int clip = -1;  // bindings clip index
    double length = 0;
    bool loop = false;
    std::vector<std::unique_ptr<StateHook>> hooks;
  };
  struct OwedExit {
    int state;
    double elapsed;
  };
  struct Layer {
    int current = -1;
    double elapsed = 0;           // state seconds of `current`
    int previous = -1;            // live state fading out; -1 with `fading` = fading from the snapshot
    double previousElapsed = 0;
    bool fading = false;
    float fadeElapsed = 0;        // seconds
    float fadeDuration = 0;       // seconds
    bool fresh = false;           // entered since the last step: not moved on its first step
    bool enterOwed = false;       // OnStateEnter still to run
    bool entryEventsOwed = false; // events at the entry time still to fire
    int firedState = -1;          // events have fired up to (firedState, firedElapsed) inclusive
    double firedElapsed = 0;
    uint32_t generation = 0;      // bumped by every state switch
    float weight = 1;
    std::vector<OwedExit> owedExits;
    AnimationPose output;         // this layer's pose of the last step
    AnimationPose snapshot;       // frozen pose an interrupted fade blends from
  };

  void ApplyController(std::shared_ptr<const AnimatorController> controller);
  bool Live() const;  // still worth stepping: live and no controller swap waiting
  bool ValidLayer(int layer, std::string_view what) const;
  void EnterState(int layer, int state, double elapsed, float fadeSeconds);
  void UpdateLayer(int layer, float deltaSeconds);
  bool Settle(int layer);
  bool TryTransition(int layer, double previousNormalized, double normalized);
  bool ConditionsHold(const AnimatorTransition& transition) const;
  bool FireEvents(int layer, double from, double to, bool includeFrom);
  void DispatchEvent(const ClipEvent& event, const AnimationClip& clip);
  bool CallHooks(HookCall call, int layer, int state, double elapsed);
  void Pose();
  void SampleState(int layer, int state, double elapsed, AnimationPose& out);
  double Rate(int layer, int state) const;
  StateInfo Info(int layer, int state, double elapsed) const;
  // Index of a parameter of type `a` or `b`; -1 (logged once) otherwise.
  int ParameterFor(std::string_view name, ParameterType a, ParameterType b, const char* what) const;
  bool FirstReport(char kind, std::string_view name) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::shared_ptr<const AnimatorController> pendingController_;
  bool controllerPending_ = false;
  std::vector<ParameterValue> parameters_;
  std::vector<std::vector<StateRuntime>> states_;  // [layer][state]
  std::vector<Layer> layers_;
  AnimationBindings bindings_;
  AnimationPose sampleFrom_, sampleTo_, final_;
  mutable std::vector<std::pair<char, std::string>> reported_;  // log-once keys
  float speed_ = 1;
  bool unscaledTime_ = false;
  bool posedByDistance_ = false;
  bool stepping_ = false;
};

}  // namespace platform
