/*
 * Runs a state machine per layer and turns the playing states into node poses. ApplyController
 * builds runtime data beside the controller's arrays; Advance then moves each layer through
 * UpdateLayer and, when asked, samples and blends in Pose. Play, CrossFade and transitions all
 * switch through EnterState, which calls nothing but notes the exit, enter and entry events that
 * Settle must run. Hooks and events may switch state or stop the animator in the middle of a step,
 * so the code after them checks Live and compares the layer's generation with the one it saw
 * before.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animation_system.h"
#include "platform/animation/playback_time.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace platform {

namespace {

constexpr const char* kTag = "animation";
// State switches that hooks and events of one layer may make within one
// step before the rest waits for the next step (two hooks playing each
// other's state would otherwise never end).
constexpr int MAX_SETTLE_ROUNDS = 8;

const char* TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
    case ParameterType::Trigger: return "trigger";
  }
  return "?";
}

}  // namespace

Animator::Animator() = default;
Animator::~Animator() = default;

// The system keeps a plain pointer to this animator, so OnDetach has to take it out again.
void Animator::OnAttach() { GetScene().System<AnimationSystem>().Add(this); }
void Animator::OnDetach() { GetScene().System<AnimationSystem>().Remove(this); }

// A waiting controller counts as not live, so a callback that sets one ends the rest of the step
// for the old controller.
bool Animator::Live() const { return !controllerPending_ && IsActiveAndEnabled(); }

// Kind and name form the key together, so one name can be logged once as missing ('p') and once as
// having the wrong type ('t'). Changing the controller does not clear the list.
bool Animator::FirstReport(char kind, std::string_view name) const {
  for (const auto& [k, n] : reported_)
    if (k == kind && n == name) return false;
  reported_.emplace_back(kind, std::string(name));
  return true;
}

// ---- controller ----

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  // During a step, loops hold references into layers_ and states_, and the caller may itself be a
  // hook stored there, so the swap waits for the end of Advance. If several are set in one step,
  // the last one wins.
  if (stepping_) {
    pendingController_ = std::move(controller);
    controllerPending_ = true;
    return;
  }
  ApplyController(std::move(controller));
}

void Animator::ApplyController(std::shared_ptr<const AnimatorController> controller) {
  if (controller && !controller->IsResolved()) {
    // Resolve changes the controller, while the one passed in is const and may be shared with
    // other animators.
    auto copy = std::make_shared<AnimatorController>(*controller);
    const std::string problems = copy->Resolve();
    if (!problems.empty()) Log::Warning(kTag, "controller '" + copy->name + "': " + problems);
    controller = std::move(copy);
  }
  layers_.clear();
  states_.clear();
  parameters_.clear();
  controller_ = std::move(controller);
  if (!controller_) {
    // With no layers left, Advance returns at once and every layer index is out of range.
    bindings_.Clear();
    return;
  }
  const AnimatorController& c = *controller_;

  for (const AnimatorParameter& p : c.parameters) {
    ParameterValue v;
    // The default fills all three fields, and the parameter's type later decides which one is
    // read: 2.6 gives f 2.6, i 3 and b true. A trigger starts unset whatever its default is.
    v.f = p.defaultValue;
    v.i = static_cast<int>(std::lround(p.defaultValue));
    v.b = p.type != ParameterType::Trigger && p.defaultValue != 0;
    parameters_.push_back(v);
  }

  std::vector<const AnimationClip*> clips;
  for (const AnimatorLayer& layer : c.layers)
    for (const AnimatorState& state : layer.states) clips.push_back(state.clip.get());
  bindings_.Build(Node(), clips);

  // Both arrays mirror the controller's order, so one layer or state index serves the controller
  // and the runtime data alike.
  states_.resize(c.layers.size());
  layers_.resize(c.layers.size());
  for (size_t li = 0; li < c.layers.size(); ++li) {
    const AnimatorLayer& layer = c.layers[li];
    states_[li].resize(layer.states.size());
    for (size_t si = 0; si < layer.states.size(); ++si) {
      const AnimatorState& state = layer.states[si];
      StateRuntime& rt = states_[li][si];
      rt.clip = bindings_.ClipIndex(state.clip.get());
      rt.length = rt.clip >= 0 ? bindings_.ClipLength(rt.clip) : 0.0;
      // A state without length is always at its end; "looping" it would
      // keep fractional exit times from ever being crossed.
      rt.loop = rt.length > 0 && state.loop.value_or(state.clip ? state.clip->loop : false);
      for (const StateHookEntry& entry : state.hooks) {
        // A factory takes precedence over a registered name. Each animator owns its hook objects,
        // so they can keep state of their own.
        std::unique_ptr<StateHook> hook = entry.factory ? entry.factory() : StateHooks::Create(entry.name);
        if (hook) rt.hooks.push_back(std::move(hook));  // an unknown name was reported by Resolve
      }
    }
    Layer& L = layers_[li];
    L.weight = layer.weight;
    L.owedExits.reserve(4);
    bindings_.InitPose(L.output);
    bindings_.InitPose(L.snapshot);
    if (layer.defaultIndex >= 0) {
      // The flags are set directly and not through EnterState, because no earlier state is owed an
      // exit. A layer without a default state keeps current at -1 and is skipped until something
      // is played.
      L.current = layer.defaultIndex;
      L.fresh = L.enterOwed = L.entryEventsOwed = true;
    }
  }
  bindings_.InitPose(sampleFrom_);
  bindings_.InitPose(sampleTo_);
  bindings_.InitPose(final_);
}

void Animator::Rebind() { bindings_.Rebind(); }

// ---- playback ----

bool Animator::ValidLayer(int layer, std::string_view what) const {
  // layers_ is empty without a controller, so a layer that passes here also means controller_ can
  // be dereferenced.
  if (layer >= 0 && layer < LayerCount()) return true;
  if (FirstReport('l', std::string(what) + " " + std::to_string(layer)))
    Log::Warning(kTag, std::string(what) + ": '" + Node().Name() + "' has no layer " + std::to_string(layer) +
                           (controller_ ? "" : " (no controller set)"));
  return false;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  CrossFade(state, 0.0f, layer, normalizedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime) {
  const char* what = seconds > 0 ? "CrossFade" : "Play";
  if (!ValidLayer(layer, what)) return;
  const int index = controller_->layers[layer].StateIndex(state);
  if (index < 0) {
    if (FirstReport('s', state))
      Log::Warning(kTag, std::string(what) + ": no state '" + std::string(state) + "' in layer '" +
                             controller_->layers[layer].name + "' of '" + Node().Name() + "'");
    return;
  }
  // A normalized time is a fraction of the state's length: 0.5 in a 2 second state starts at 1.0
  // s. NaN and infinity start at 0.
  const double elapsed = std::isfinite(normalizedTime) ? normalizedTime * states_[layer][index].length : 0.0;
  EnterState(layer, index, elapsed, seconds > 0 ? seconds : 0.0f);
}

// Only records the switch, so it may be called from a hook or event. A current state whose enter
// call is still owed is dropped without an exit call: playing A and then B between two steps tells
// the hooks about B only.
void Animator::EnterState(int layer, int state, double elapsed, float fadeSeconds) {
  Layer& L = layers_[layer];
  const bool entered = L.current >= 0 && !L.enterOwed;  // the current state has been told it started
  ++L.generation;
  // A fade needs something to start from, either a state that has been entered or a fade already
  // running. Otherwise, as with a CrossFade right after SetController, the switch is a cut.
  if (fadeSeconds > 0 && (entered || L.fading)) {
    if (entered) {
      if (L.fading) {
        // Interrupted mid-fade: blend on from the pose shown now, frozen.
        L.snapshot = L.output;
        // The frozen snapshot stands in for both blended states, so neither plays on and both are
        // owed their exit. previous is already -1 when the interrupted fade was itself blending
        // from a snapshot.
        if (L.previous >= 0) L.owedExits.push_back({L.previous, L.previousElapsed});
        L.owedExits.push_back({L.current, L.elapsed});
        L.previous = -1;
      } else {
        // The old state keeps playing while it fades out; its exit becomes owed only when the fade
        // ends or is cut short.
        L.previous = L.current;
        L.previousElapsed = L.elapsed;
      }
    }  // else the current never started: keep fading out what was fading out
    L.fading = true;
    L.fadeElapsed = 0;
    L.fadeDuration = fadeSeconds;
  } else {
    // A cut leaves both states of a running fade at once, the one fading in first.
    if (entered) L.owedExits.push_back({L.current, L.elapsed});
    if (L.fading && L.previous >= 0) L.owedExits.push_back({L.previous, L.previousElapsed});
    L.fading = false;
    L.previous = -1;
  }
  L.current = state;
  L.elapsed = elapsed;
  L.fresh = L.enterOwed = L.entryEventsOwed = true;
}

// ---- step ----

void Animator::Advance(float deltaSeconds, bool pose) {
  // Ignores a call made from inside a hook or event of the running step.
  if (stepping_ || layers_.empty()) return;
  stepping_ = true;
  bindings_.BeginStep();
  for (size_t li = 0; li < layers_.size(); ++li) {
    UpdateLayer(static_cast<int>(li), deltaSeconds);
    if (!Live()) break;
    // Cleared only after the layer is done, so a state entered by a transition in this step is
    // posed at its entry time now and begins to move in the next step.
    layers_[li].fresh = false;
  }
  if (pose && Live()) Pose();
  stepping_ = false;
  // The swap is done here because no loop above holds a reference into the old layers or hooks any
  // more.
  if (controllerPending_) {
    controllerPending_ = false;
    ApplyController(std::move(pendingController_));
    pendingController_.reset();
  }
}

void Animator::UpdateLayer(int li, float deltaSeconds) {
  Layer& L = layers_[li];
  if (L.current < 0) return;
  if (!Settle(li)) return;
  // Read after Settle, so a difference further down means that a callback in this part of the step
  // switched state.
  const uint32_t generation = L.generation;
  const StateRuntime& rt = states_[li][L.current];
  // A fresh state does not move, so both normalized times stay equal for it and the transition
  // check sees no time passing.
  const double previousNormalized = NormalizedStateTime(L.elapsed, rt.length);
  double normalized = previousNormalized;

  if (!L.fresh) {
    const double from = L.elapsed;
    L.elapsed = AdvanceStateTime(from, deltaSeconds * Rate(li, L.current), rt.length, rt.loop);
    normalized = NormalizedStateTime(L.elapsed, rt.length);
    if (L.fading) {
      if (L.previous >= 0) {
        const StateRuntime& out = states_[li][L.previous];
        L.previousElapsed =
            AdvanceStateTime(L.previousElapsed, deltaSeconds * Rate(li, L.previous), out.length, out.loop);
      }
      // The fade follows the animator's speed but not the state's own speed. The absolute value
      // lets it finish when playing backwards: speed_ -2 over 0.1 s adds 0.2 s.
      L.fadeElapsed += deltaSeconds * std::abs(speed_);
    }
    if (!FireEvents(li, from, L.elapsed, false)) return;
    // The old state's time range no longer applies, so transitions and update hooks are left out
    // of this step. The new state still gets its enter call and entry events now.
    if (generation != L.generation) {  // an event switched state
      Settle(li);
      return;
    }
    if (L.fading && L.fadeElapsed >= L.fadeDuration) {
      L.fading = false;
      // The state faded out gets its exit call in the same step as the fade ends, before
      // transitions are looked at.
      if (L.previous >= 0) L.owedExits.push_back({L.previous, L.previousElapsed});
      L.previous = -1;
      if (!Settle(li) || generation != L.generation) return;
    }
  }

  // The new state's enter call and entry events run in this step, but its own transitions are not
  // tried until the next one.
  if (TryTransition(li, previousNormalized, normalized) && !Settle(li)) return;

  // Taken again because the transition above may have raised it. If the current state's hook
  // switches state, previous may now be a different state, so its update is skipped.
  const uint32_t playing = L.generation;
  if (!CallHooks(HookCall::Update, li, L.current, L.elapsed)) return;
  if (playing == L.generation && L.fading && L.previous >= 0)
    CallHooks(HookCall::Update, li, L.previous, L.previousElapsed);
}

// Runs what a state switch owes: exit calls of the states left, the enter
// call of the new one, and its events exactly at the entry time. Again when
// one of those switched state once more.
bool Animator::Settle(int li) {
  Layer& L = layers_[li];
  for (int round = 0; round < MAX_SETTLE_ROUNDS; ++round) {
    const uint32_t generation = L.generation;
    while (!L.owedExits.empty()) {
      // Copied and removed before the call, since the hook may switch state and append to this
      // list.
      const OwedExit exit = L.owedExits.front();
      L.owedExits.erase(L.owedExits.begin());
      if (!CallHooks(HookCall::Exit, li, exit.state, exit.elapsed)) return false;
    }
    // An exit hook that switched state may have added exits; starting over runs those before any
    // enter call.
    if (generation != L.generation) continue;
    if (L.enterOwed) {
      // Cleared before the call so that a hook which switches state at once leaves this state
      // counted as entered, and EnterState gives it an exit.
      L.enterOwed = false;
      if (!CallHooks(HookCall::Enter, li, L.current, L.elapsed)) return false;
      if (generation != L.generation) continue;
    }
    if (L.entryEventsOwed) {
      L.entryEventsOwed = false;
      // Re-entered exactly where its events already fired: nothing new crossed.
      const bool alreadyFired = L.firedState == L.current && L.firedElapsed == L.elapsed;
      // An empty range that includes its start selects just the events placed exactly at the entry
      // time.
      if (!alreadyFired && !FireEvents(li, L.elapsed, L.elapsed, true)) return false;
      if (generation != L.generation) continue;
    }
    return true;
  }
  // What is still owed stays in the layer, and the Settle at the start of the next UpdateLayer
  // goes on with it.
  if (FirstReport('r', controller_->layers[li].name))
    Log::Error(kTag, "'" + Node().Name() + "' layer '" + controller_->layers[li].name +
                         "': state hooks and events keep switching states; the rest waits for the next step");
  return true;
}

// Takes the first eligible transition in list order, looking at the any-state list before the
// current state's own. An exit time and the conditions must both be met, so one with neither is
// taken as soon as it is reached.
bool Animator::TryTransition(int li, double previousNormalized, double normalized) {
  Layer& L = layers_[li];
  const AnimatorLayer& layer = controller_->layers[li];
  const bool loop = states_[li][L.current].loop;
  auto eligible = [&](const AnimatorTransition& t, bool fromAny) {
    if (t.target < 0 || !t.enabled) return false;
    if (fromAny && t.target == L.current && !t.canTransitionToSelf) return false;
    if (t.hasExitTime && !ExitTimeReached(previousNormalized, normalized, t.exitTime, loop)) return false;
    return ConditionsHold(t);
  };
  const AnimatorTransition* chosen = nullptr;
  for (const AnimatorTransition& t : layer.anyState)
    if (eligible(t, true)) {
      chosen = &t;
      break;
    }
  if (!chosen)
    for (const AnimatorTransition& t : layer.states[L.current].transitions)
      if (eligible(t, false)) {
        chosen = &t;
        break;
      }
  if (!chosen) return false;
  // Only the chosen transition uses up its triggers; one that leads nowhere stays set for later
  // steps. Layers share the parameters and run in index order, so a trigger used by layer 0 is
  // already gone when layer 1 looks in the same step.
  for (const AnimatorCondition& c : chosen->conditions)
    if (controller_->parameters[c.parameterIndex].type == ParameterType::Trigger) parameters_[c.parameterIndex].b = false;
  // The offset is a fraction of the target's length, while the duration is in seconds: offset 0.25
  // into a 2 second state enters at 0.5 s.
  EnterState(li, chosen->target, chosen->offset * states_[li][chosen->target].length, chosen->duration);
  return true;
}

// All conditions must hold, and an empty list does. An index out of range fails the whole
// transition, so TryTransition can use the indices of a chosen one unchecked.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.parameterIndex < 0 || c.parameterIndex >= static_cast<int>(parameters_.size())) return false;
    const ParameterValue& v = parameters_[c.parameterIndex];
    const bool isInt = controller_->parameters[c.parameterIndex].type == ParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool holds = false;
    switch (c.mode) {
      case ConditionMode::IsTrue: holds = v.b; break;
      case ConditionMode::IsFalse: holds = !v.b; break;
      case ConditionMode::Greater: holds = number > c.threshold; break;
      case ConditionMode::Less: holds = number < c.threshold; break;
      case ConditionMode::Equals:
        // Ints compare with the rounded threshold, so 2.5 matches 3; floats must match exactly.
        holds = isInt ? v.i == std::lround(c.threshold) : v.f == c.threshold;
        break;
      case ConditionMode::NotEquals:
        holds = isInt ? v.i != std::lround(c.threshold) : v.f != c.threshold;
        break;
    }
    if (!holds) return false;
  }
  return true;
}

// Returns false only when the animator stopped being live, not when an event switched state;
// callers find that out from the generation. UpdateLayer leaves out the start of the range,
// because events there fired in the step or entry before.
bool Animator::FireEvents(int li, double from, double to, bool includeFrom) {
  Layer& L = layers_[li];
  const int state = L.current;
  // Noted before any handler runs, even if the clip has no events. A handler that plays this same
  // state again at the same time is then recognised in Settle, and the events there do not fire
  // twice.
  L.firedState = state;
  L.firedElapsed = to;
  const StateRuntime& rt = states_[li][state];
  // Layers above the first are silent at weight 0, though their time, transitions and hooks go on.
  // The first layer fires whatever its weight is.
  if (rt.clip < 0 || (li > 0 && !(L.weight > 0))) return true;
  const std::span<const float> times = bindings_.EventTimes(rt.clip);
  if (times.empty()) return true;
  const uint32_t generation = L.generation;
  const AnimationClip& clip = *controller_->layers[li].states[state].clip;
  VisitCrossedEvents(times, rt.length, rt.loop, from, to, includeFrom, [&](size_t i) {
    DispatchEvent(bindings_.Event(rt.clip, i), clip);
    // Asks the visit to end once the animator has stopped or the state has changed, so the old
    // state's remaining events are dropped.
    return Live() && generation == L.generation;
  });
  return Live();
}

void Animator::DispatchEvent(const ClipEvent& event, const AnimationClip& clip) {
  SceneNode& node = Node();
  // Every component that has the operation gets the call, as a message sent
  // to the node would. By index up to the count at the start: a handler may
  // add components, which hear the next event. One that a handler destroyed
  // or disabled is skipped.
  bool handled = false;
  const size_t count = node.Components().size();
  for (size_t k = 0; k < count; ++k) {
    Component* c = node.Components()[k].get();
    if (!c->IsActiveAndEnabled()) continue;
    // The call stands on the right of |= so that it is made for every component, even after one
    // has handled the event.
    handled |= ComponentHooks::AnimationEvent(*c, event.function, event.floatArg, event.intArg, event.stringArg);
  }
  if (!handled && FirstReport('e', event.function))
    Log::Warning(kTag, "clip '" + clip.name + "': no component on '" + node.Name() + "' handles the event '" +
                           event.function + "'");
}

bool Animator::CallHooks(HookCall call, int li, int state, double elapsed) {
  // By index, re-reading the list: hooks never change during a step (a new
  // controller waits), but a hook may stop this animator.
  const auto& hooks = states_[li][state].hooks;
  for (size_t h = 0; h < hooks.size(); ++h) {
    const StateInfo info = Info(li, state, elapsed);
    switch (call) {
      case HookCall::Enter: hooks[h]->OnStateEnter(*this, info, li); break;
      case HookCall::Update: hooks[h]->OnStateUpdate(*this, info, li); break;
      case HookCall::Exit: hooks[h]->OnStateExit(*this, info, li); break;
    }
    // Checked after each hook, so the ones behind a hook that stops the animator are not called. A
    // mere state switch does not end the loop: the remaining hooks still hear about the old state.
    if (!Live()) return false;
  }
  return true;
}

// ---- posing ----

void Animator::SampleState(int li, int state, double elapsed, AnimationPose& out) {
  const StateRuntime& rt = states_[li][state];
  // The target may be a scratch pose shared by all layers, so it is cleared to keep another
  // state's values out.
  if (rt.clip < 0) {
    out.Clear();
    return;
  }
  bindings_.Sample(rt.clip, ClipSampleTime(elapsed, rt.length, rt.loop), out);
}

// Samples every layer into its own output first and then combines them. It runs no hooks or
// events, so the states cannot change on the way.
void Animator::Pose() {
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& L = layers_[li];
    const int layer = static_cast<int>(li);
    if (L.current < 0) {
      L.output.Clear();
      continue;
    }
    if (!L.fading) {
      SampleState(layer, L.current, L.elapsed, L.output);
      continue;
    }
    SampleState(layer, L.current, L.elapsed, sampleTo_);
    // previous is -1 during a fade that interrupted another one, and the blend then starts from
    // the frozen snapshot.
    const AnimationPose* from = &L.snapshot;
    if (L.previous >= 0) {
      SampleState(layer, L.previous, L.previousElapsed, sampleFrom_);
      from = &sampleFrom_;
    }
    // 0.05 s into a 0.2 s fade gives 0.25, a quarter of the way to the new state.
    const float weight = L.fadeDuration > 0 ? std::clamp(L.fadeElapsed / L.fadeDuration, 0.0f, 1.0f) : 1.0f;
    bindings_.Blend(*from, sampleTo_, weight, L.output);
  }
  // The first layer's weight is not used here or below; it is the full base that the others are
  // laid over.
  if (layers_.size() == 1) {
    bindings_.Apply(layers_[0].output);
    return;
  }
  // Combined in a separate pose because each layer's output must stay its own: EnterState freezes
  // it as the snapshot when a fade is interrupted. Higher layers are applied later, over the lower
  // ones.
  final_ = layers_[0].output;
  for (size_t li = 1; li < layers_.size(); ++li) bindings_.Override(final_, layers_[li].output, layers_[li].weight);
  bindings_.Apply(final_);
}

double Animator::Rate(int li, int state) const {
  const AnimatorState& s = controller_->layers[li].states[state];
  // The factors multiply: state speed 1.5, animator speed 2 and a speed parameter of 0.5 give 1.5
  // state seconds per second. A zero in any of them holds the state still.
  double rate = static_cast<double>(s.speed) * speed_;
  if (s.speedParameterIndex >= 0) {
    const ParameterValue& v = parameters_[s.speedParameterIndex];
    rate *= controller_->parameters[s.speedParameterIndex].type == ParameterType::Int ? v.i : v.f;
  }
  return rate;
}

StateInfo Animator::Info(int li, int state, double elapsed) const {
  const StateRuntime& rt = states_[li][state];
  return {controller_->layers[li].states[state].name, NormalizedStateTime(elapsed, rt.length),
          static_cast<float>(rt.length), rt.loop};
}

// ---- parameters ----

int Animator::ParameterFor(std::string_view name, ParameterType a, ParameterType b, const char* what) const {
  const int index = controller_ ? controller_->ParameterIndex(name) : -1;
  if (index < 0) {
    if (FirstReport('p', name))
      Log::Warning(kTag, std::string(what) + ": no parameter '" + std::string(name) + "' on '" + Node().Name() + "'");
    return -1;
  }
  const ParameterType type = controller_->parameters[index].type;
  // Two types are accepted so that GetBool can also read a trigger; the other callers pass the
  // same type twice.
  if (type != a && type != b) {
    if (FirstReport('t', name))
      Log::Warning(kTag, std::string(what) + ": '" + std::string(name) + "' on '" + Node().Name() + "' is a " +
                             TypeName(type) + " parameter");
    return -1;
  }
  return index;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = ParameterFor(name, ParameterType::Bool, ParameterType::Bool, "SetBool");
  if (i >= 0) parameters_[i].b = value;
}

void Animator::SetInt(std::string_view name, int value) {
  const int i = ParameterFor(name, ParameterType::Int, ParameterType::Int, "SetInt");
  // Only i changes and f keeps the default, so code reading a number has to pick the field by
  // type, as Rate and ConditionsHold do.
  if (i >= 0) parameters_[i].i = value;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = ParameterFor(name, ParameterType::Float, ParameterType::Float, "SetFloat");
  if (i >= 0) parameters_[i].f = value;
}

void Animator::SetTrigger(std::string_view name) {
  const int i = ParameterFor(name, ParameterType::Trigger, ParameterType::Trigger, "SetTrigger");
  // Stays set across steps until a transition that tests it is taken, ResetTrigger is called or a
  // new controller is applied.
  if (i >= 0) parameters_[i].b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = ParameterFor(name, ParameterType::Trigger, ParameterType::Trigger, "ResetTrigger");
  if (i >= 0) parameters_[i].b = false;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = ParameterFor(name, ParameterType::Bool, ParameterType::Trigger, "GetBool");
  return i >= 0 && parameters_[i].b;
}

int Animator::GetInt(std::string_view name) const {
  const int i = ParameterFor(name, ParameterType::Int, ParameterType::Int, "GetInt");
  return i >= 0 ? parameters_[i].i : 0;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = ParameterFor(name, ParameterType::Float, ParameterType::Float, "GetFloat");
  return i >= 0 ? parameters_[i].f : 0.0f;
}

// ---- state ----

StateInfo Animator::CurrentStateInfo(int layer) const {
  // A bad layer index gives an empty StateInfo without a log message, unlike Play or
  // SetLayerWeight.
  if (layer < 0 || layer >= LayerCount() || layers_[layer].current < 0) return {};
  return Info(layer, layers_[layer].current, layers_[layer].elapsed);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer].fading;
}

bool Animator::HasState(std::string_view state) const {
  // Without a controller there are no layers to search, so the answer is false.
  for (int li = 0; li < LayerCount(); ++li)
    if (HasState(state, li)) return true;
  return false;
}

bool Animator::HasState(std::string_view state, int layer) const {
  return controller_ && layer >= 0 && layer < LayerCount() && controller_->layers[layer].StateIndex(state) >= 0;
}

int Animator::LayerIndex(std::string_view layerName) const {
  return controller_ ? controller_->LayerIndex(layerName) : -1;
}

float Animator::LayerWeight(int layer) const {
  return layer >= 0 && layer < LayerCount() ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!ValidLayer(layer, "SetLayerWeight")) return;
  // NaN becomes 0 and other values are clamped, so 1.7 is stored as 1. Setting 0 also silences the
  // events of a layer above the first.
  layers_[layer].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace platform
