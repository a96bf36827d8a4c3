/*
 * Builds animator state machines, either through chained C++ calls or from JSON, and then links
 * the names in them by index. Both routes fill the same parameter and layer lists; targets and
 * parameters stay plain names until ResolveNames looks them up, corrects bad numbers and turns off
 * transitions that cannot work. The JSON route reads parameters, clips and layers, then resolves
 * by itself, while code that builds by hand must call Resolve after its last edit. Reading carries
 * on after a problem, so one pass gathers messages for the whole document, and JsonContext hands
 * the message reader and the clips down to the nested readers.
 */
#include "platform/animation/animator_controller.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/animation/animation_json.h"

namespace platform {

using animation_json::Index;
using animation_json::Join;
using animation_json::Reader;

// ---- building ----

AnimatorTransition& AnimatorTransition::When(std::string parameter, ConditionMode mode, float threshold) {
  // Each call adds one more condition that must hold. The braces leave parameterIndex at its
  // default of -1 until resolving looks the parameter up.
  conditions.push_back({std::move(parameter), mode, threshold});
  return *this;
}

// The flag matters as much as the number: exitTime is 1 by default, but ResolveTransition checks
// it only when hasExitTime is set, and a transition without conditions is unusable without the
// flag.
AnimatorTransition& AnimatorTransition::AtExitTime(float normalizedTime) {
  hasExitTime = true;
  exitTime = normalizedTime;
  return *this;
}

// The value is not checked here. A negative or non-finite fade becomes 0, a cut, when the
// controller is resolved.
AnimatorTransition& AnimatorTransition::Fade(float seconds) {
  duration = seconds;
  return *this;
}

AnimatorTransition& AnimatorTransition::StartAt(float normalizedTime) {
  offset = normalizedTime;
  return *this;
}

AnimatorTransition& AnimatorTransition::AllowSelf() {
  canTransitionToSelf = true;
  return *this;
}

// `to` is stored unchecked, so a transition may name a state that is added later;
// ResolveTransition does the lookup. The returned transition is the stored one, so chained calls
// such as When and Fade edit it in place.
AnimatorTransition& AnimatorState::AddTransition(std::string to) {
  transitions.emplace_back();
  transitions.back().to = std::move(to);
  return transitions.back();
}

AnimatorState& AnimatorState::AddHook(std::string hookName) {
  // The empty factory marks a hook known by name only, which makes ResolveNames check that the
  // name is registered.
  hooks.push_back({std::move(hookName), {}});
  return *this;
}

AnimatorState& AnimatorLayer::AddState(std::string stateName, std::shared_ptr<const AnimationClip> stateClip) {
  states.emplace_back();
  states.back().name = std::move(stateName);
  states.back().clip = std::move(stateClip);
  return states.back();
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string_view from, std::string to) {
  // `from` must already have been added, unlike `to`: FindState gives null for an unknown or empty
  // name, and the transition is stored inside the source state.
  AnimatorState* source = FindState(from);
  assert(source && "AddTransition: add the source state first");
  return source->AddTransition(std::move(to));
}

AnimatorTransition& AnimatorLayer::AddAnyStateTransition(std::string to) {
  anyState.emplace_back();
  anyState.back().to = std::move(to);
  return anyState.back();
}

// Returns the first match in list order and never matches an empty name, so unnamed states cannot
// be targets. ResolveNames relies on the first-match rule to spot duplicates.
int AnimatorLayer::StateIndex(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName && !stateName.empty()) return static_cast<int>(i);
  return -1;
}

AnimatorState* AnimatorLayer::FindState(std::string_view stateName) {
  const int i = StateIndex(stateName);
  // Points into the deque, so the pointer stays valid while more states are appended.
  return i < 0 ? nullptr : &states[i];
}

const AnimatorState* AnimatorLayer::FindState(std::string_view stateName) const {
  const int i = StateIndex(stateName);
  return i < 0 ? nullptr : &states[i];
}

AnimatorController& AnimatorController::AddBool(std::string paramName, bool defaultValue) {
  // Defaults of all four types share one float field; a bool is stored as 1 or 0.
  parameters.push_back({std::move(paramName), ParameterType::Bool, defaultValue ? 1.0f : 0.0f});
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string paramName, int defaultValue) {
  // A float holds whole numbers exactly only up to 16777216 in magnitude; larger defaults may be
  // rounded.
  parameters.push_back({std::move(paramName), ParameterType::Int, static_cast<float>(defaultValue)});
  return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string paramName, float defaultValue) {
  parameters.push_back({std::move(paramName), ParameterType::Float, defaultValue});
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string paramName) {
  parameters.push_back({std::move(paramName), ParameterType::Trigger, 0.0f});
  return *this;
}

// Follows the same rules as StateIndex: the first match wins and an empty name gives -1, so a
// condition without a parameter name cannot bind to an unnamed entry.
int AnimatorController::ParameterIndex(std::string_view paramName) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == paramName && !paramName.empty()) return static_cast<int>(i);
  return -1;
}

// Returns the new layer rather than the controller, so states are added to the result. A weight
// outside 0..1 is accepted here and clamped on resolving.
AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float weight) {
  layers.emplace_back();
  layers.back().name = std::move(layerName);
  layers.back().weight = weight;
  return layers.back();
}

int AnimatorController::LayerIndex(std::string_view layerName) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// ---- resolving ----

namespace {

const char* TypeName(ParameterType type) {
  switch (type) {
    case ParameterType::Bool: return "bool";
    case ParameterType::Int: return "int";
    case ParameterType::Float: return "float";
    case ParameterType::Trigger: return "trigger";
  }
  // Reached only by a value outside the enumerators.
  return "?";
}

// These spellings are also accepted by ParseMode, so a mode quoted in a message can be typed into
// the JSON as it stands. Keep the two in step.
const char* ModeName(ConditionMode mode) {
  switch (mode) {
    case ConditionMode::IsTrue: return "true";
    case ConditionMode::IsFalse: return "false";
    case ConditionMode::Greater: return "greater";
    case ConditionMode::Less: return "less";
    case ConditionMode::Equals: return "equals";
    case ConditionMode::NotEquals: return "notEquals";
  }
  return "?";
}

// Separates parameters that are tested as set or unset from those that hold a number. It decides
// both which condition modes fit and which parameters may drive a state's speed.
bool IsFlag(ParameterType type) { return type == ParameterType::Bool || type == ParameterType::Trigger; }

void ResolveTransition(AnimatorTransition& t, const AnimatorLayer& layer, const AnimatorController& c,
                       const std::string& path, Reader& in) {
  if (!t.enabled) {  // whoever disabled it has said why
    t.target = -1;
    return;
  }
  // Problems are collected in `usable` instead of returning at the first one, so a single run
  // reports everything wrong with the transition. Broken links make it unusable, while bad times
  // further down are only replaced.
  bool usable = true;
  t.target = layer.StateIndex(t.to);
  if (t.target < 0) {
    in.Report(Join(path, "to"), t.to.empty() ? std::string("missing") : "unknown state '" + t.to + "'");
    usable = false;
  }
  for (size_t i = 0; i < t.conditions.size(); ++i) {
    AnimatorCondition& cond = t.conditions[i];
    const std::string at = Index(Join(path, "conditions"), i);
    cond.parameterIndex = c.ParameterIndex(cond.parameter);
    // ParameterIndex gives -1 for an empty name as well, so this test has to come first for the
    // message to say "missing" rather than "unknown".
    if (cond.parameter.empty()) {
      in.Report(Join(at, "parameter"), "missing");
      usable = false;
      continue;
    }
    if (cond.parameterIndex < 0) {
      in.Report(at, "unknown parameter '" + cond.parameter + "'");
      usable = false;
      // Going on would index parameters with -1 just below.
      continue;
    }
    const ParameterType type = c.parameters[cond.parameterIndex].type;
    const bool flagMode = cond.mode == ConditionMode::IsTrue || cond.mode == ConditionMode::IsFalse;
    // The first test catches a mismatch in kind: a bool with Greater gives true != false, and a
    // float with IsTrue gives false != true. A trigger with IsFalse passes that test, since both
    // sides are flags, so the second part rejects it.
    if (IsFlag(type) != flagMode || (type == ParameterType::Trigger && cond.mode != ConditionMode::IsTrue)) {
      if (IsFlag(type))
        in.Report(at, std::string("mode '") + ModeName(cond.mode) + "' does not apply to the " + TypeName(type) +
                          " parameter '" + cond.parameter + "'" +
                          (type == ParameterType::Trigger ? " (a trigger can only be tested as set)" : ""));
      else
        in.Report(at, std::string("the ") + TypeName(type) + " parameter '" + cond.parameter +
                          "' needs a comparison: greater, less, equals or notEquals");
      usable = false;
    }
  }
  if (t.conditions.empty() && !t.hasExitTime) {
    in.Report(path, "no conditions and no exit time; it would fire on every step");
    usable = false;
  }
  // The comparison is negated so that NaN is caught too, as NaN >= 0 is false; isfinite then
  // catches positive infinity. The replacement is written back, so the transition stays usable and
  // a second Resolve finds a valid value.
  if (!(t.duration >= 0) || !std::isfinite(t.duration)) {
    in.Report(Join(path, "duration"), "must be 0 or more seconds; it cuts instead");
    t.duration = 0;
  }
  if (t.hasExitTime && (!(t.exitTime >= 0) || !std::isfinite(t.exitTime))) {
    in.Report(Join(path, "exitTime"), "must be 0 or more; 1 is used");
    t.exitTime = 1;
  }
  if (!(t.offset >= 0) || !std::isfinite(t.offset)) {
    in.Report(Join(path, "offset"), "must be 0 or more; 0 is used");
    t.offset = 0;
  }
  // Done last, so a target that was found is still discarded when a condition failed. For example,
  // a valid `to` at index 2 with one unknown parameter ends as -1.
  if (!usable) t.target = -1;
}

}  // namespace

std::string AnimatorController::Resolve() { return ResolveNames(false); }

// Works on the controller in place and returns the messages, empty when there are none. Targets,
// default states and speed parameters are computed afresh from their names on each run, so it can
// be repeated after an edit. `firstLayerAtTop` changes only the paths in messages, not what is
// resolved.
std::string AnimatorController::ResolveNames(bool firstLayerAtTop) {
  std::string error;
  Reader in(error);

  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::string at = Index("parameters", i);
    if (parameters[i].name.empty()) {
      in.Report(Join(at, "name"), "missing");
      continue;
    }
    // A lookup by name lands on the first entry, so a later duplicate gets an index other than its
    // own: with "Speed" at 0 and 2, entry 2 looks up 0 and is reported.
    if (ParameterIndex(parameters[i].name) != static_cast<int>(i))
      in.Report(Join(at, "name"), "'" + parameters[i].name + "' is declared twice; the first is used");
  }

  for (size_t li = 0; li < layers.size(); ++li) {
    AnimatorLayer& layer = layers[li];
    // An empty path suits a single-layer document, where messages should read "states[3]" and not
    // "layers[0].states[3]".
    const std::string layerPath = firstLayerAtTop && li == 0 ? std::string() : Index("layers", li);
    if (!(layer.weight >= 0 && layer.weight <= 1)) {
      in.Report(Join(layerPath, "weight"), "must be between 0 and 1; clamped");
      // std::clamp would return NaN unchanged because its comparisons are all false, so NaN
      // becomes full weight explicitly. Otherwise 1.5 becomes 1 and -0.2 becomes 0.
      layer.weight = std::isnan(layer.weight) ? 1.0f : std::clamp(layer.weight, 0.0f, 1.0f);
    }
    if (layer.states.empty()) in.Report(Join(layerPath, "states"), "none; the layer plays nothing");

    // The fallback is set before the name is tried, so an unknown or empty default state leaves
    // the first state selected, and a layer without states keeps -1.
    layer.defaultIndex = layer.states.empty() ? -1 : 0;
    if (!layer.defaultState.empty()) {
      const int found = layer.StateIndex(layer.defaultState);
      if (found >= 0)
        layer.defaultIndex = found;
      else
        in.Report(Join(layerPath, "default"), "unknown state '" + layer.defaultState + "'; the first state is used");
    }

    for (size_t si = 0; si < layer.states.size(); ++si) {
      AnimatorState& state = layer.states[si];
      const std::string statePath = Index(Join(layerPath, "states"), si);
      if (state.name.empty())
        in.Report(Join(statePath, "name"), "missing");
      else if (layer.StateIndex(state.name) != static_cast<int>(si))
        in.Report(Join(statePath, "name"), "'" + state.name + "' is used twice in this layer; the first is played");
      if (!std::isfinite(state.speed)) {
        in.Report(Join(statePath, "speed"), "not a number; 1 is used");
        state.speed = 1;
      }
      // Cleared first so that an index from an earlier run cannot survive when the name has since
      // been removed or no longer fits.
      state.speedParameterIndex = -1;
      if (!state.speedParameter.empty()) {
        const int p = ParameterIndex(state.speedParameter);
        if (p < 0)
          in.Report(Join(statePath, "speedParameter"), "unknown parameter '" + state.speedParameter + "'");
        else if (IsFlag(parameters[p].type))
          in.Report(Join(statePath, "speedParameter"), std::string("'") + state.speedParameter + "' is a " +
                                                            TypeName(parameters[p].type) + "; a speed needs a number");
        else
          state.speedParameterIndex = p;
      }
      for (size_t hi = 0; hi < state.hooks.size(); ++hi) {
        const StateHookEntry& hook = state.hooks[hi];
        // A hook that carries its own factory needs no registration. This only checks and leaves
        // the entry as it is, so named hooks must be registered before resolving to avoid the
        // message.
        if (!hook.factory && !StateHooks::IsRegistered(hook.name))
          in.Report(Index(Join(statePath, "hooks"), hi), "no state hook registered as '" + hook.name + "'");
      }
      for (size_t ti = 0; ti < state.transitions.size(); ++ti)
        ResolveTransition(state.transitions[ti], layer, *this, Index(Join(statePath, "transitions"), ti), in);
    }
    for (size_t ti = 0; ti < layer.anyState.size(); ++ti)
      ResolveTransition(layer.anyState[ti], layer, *this, Index(Join(layerPath, "anyState"), ti), in);
  }
  // Set even when problems were reported: it says that resolving has run, not that the controller
  // is free of errors. The builders do not reset it, so call Resolve again after an edit.
  resolved_ = true;
  return error;
}

// ---- JSON ----

namespace {

struct JsonContext {
  Reader& in;
  std::vector<std::shared_ptr<const AnimationClip>> inlineClips;
  // Points at the caller's function object, so a context must not outlive the FromJson call.
  const AnimatorController::ClipLookup* lookup;

  std::shared_ptr<const AnimationClip> FindClip(std::string_view clipName) const {
    for (const auto& c : inlineClips)
      if (c->name == clipName) return c;
    // Both tests are needed: FromJson always passes a pointer, but by default it points to an
    // empty std::function, and calling that would throw.
    if (lookup && *lookup) return (*lookup)(clipName);
    return nullptr;
  }
};

// Several spellings share a mode, for example "if", "trigger", "set" and "true" all give IsTrue.
// Matching is exact and case-sensitive, and `mode` is left untouched when the text is unknown.
bool ParseMode(std::string_view text, ConditionMode& mode) {
  struct Name {
    std::string_view text;
    ConditionMode mode;
  };
  static constexpr Name kNames[] = {
      {"true", ConditionMode::IsTrue},       {"if", ConditionMode::IsTrue},
      {"trigger", ConditionMode::IsTrue},    {"set", ConditionMode::IsTrue},
      {"false", ConditionMode::IsFalse},     {"ifNot", ConditionMode::IsFalse},
      {"greater", ConditionMode::Greater},   {">", ConditionMode::Greater},
      {"less", ConditionMode::Less},         {"<", ConditionMode::Less},
      {"equals", ConditionMode::Equals},     {"==", ConditionMode::Equals},
      {"notEquals", ConditionMode::NotEquals}, {"!=", ConditionMode::NotEquals},
  };
  for (const Name& n : kNames)
    if (n.text == text) {
      mode = n.mode;
      return true;
    }
  return false;
}

// Unreadable transitions stay in their list, disabled, so the positions in
// later messages still match the file.
void ReadTransition(const nlohmann::json& j, const std::string& path, std::deque<AnimatorTransition>& out,
                    JsonContext& ctx) {
  Reader& in = ctx.in;
  AnimatorTransition& t = out.emplace_back();
  if (!j.is_object()) {
    in.Report(path, "expected a transition object");
    t.enabled = false;
    return;
  }
  in.CheckKeys(j, path, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
  in.String(j, path, "to", t.to);
  // Only an exit time that was actually read turns the flag on; otherwise the default of 1 stays
  // in the field without effect on the checks.
  if (in.Number(j, path, "exitTime", t.exitTime)) t.hasExitTime = true;
  in.Number(j, path, "duration", t.duration);
  in.Number(j, path, "offset", t.offset);
  in.Bool(j, path, "canTransitionToSelf", t.canTransitionToSelf);
  if (const nlohmann::json* conditions = in.Array(j, path, "conditions")) {
    for (size_t i = 0; i < conditions->size(); ++i) {
      const nlohmann::json& c = (*conditions)[i];
      const std::string at = Index(Join(path, "conditions"), i);
      // This refers into a vector, so it is good only until the next condition is added. Adding it
      // before the checks keeps condition positions equal to those in the JSON.
      AnimatorCondition& cond = t.conditions.emplace_back();
      if (!c.is_object()) {
        in.Report(at, "expected a condition object; the transition is off");
        // Dropping just this condition would make the transition fire more easily than written, so
        // the whole transition is turned off. ResolveTransition then skips it and adds no second
        // message about the empty parameter name.
        t.enabled = false;
        continue;
      }
      in.CheckKeys(c, at, {"parameter", "mode", "threshold"});
      in.String(c, at, "parameter", cond.parameter);
      std::string mode;
      // When no mode is read, the condition keeps IsTrue. That suits bools and triggers, while an
      // int or float parameter is then reported by ResolveTransition as needing a comparison.
      if (in.String(c, at, "mode", mode) && !ParseMode(mode, cond.mode)) {
        in.Report(Join(at, "mode"), "unknown mode '" + mode +
                                        "' (true, false, greater, less, equals, notEquals); the transition is off");
        t.enabled = false;
        continue;
      }
      in.Number(c, at, "threshold", cond.threshold);
    }
  }
}

void ReadState(const nlohmann::json& j, const std::string& path, AnimatorLayer& layer, JsonContext& ctx) {
  Reader& in = ctx.in;
  AnimatorState& state = layer.states.emplace_back();
  if (!j.is_object()) {
    in.Report(path, "expected a state object");
    // The empty state stays in the list to keep later positions right. StateIndex cannot find it,
    // and ResolveNames also reports its missing name.
    return;
  }
  in.CheckKeys(j, path, {"name", "clip", "speed", "loop", "speedParameter", "hooks", "transitions"});
  in.String(j, path, "name", state.name);
  std::string clipName;
  if (in.String(j, path, "clip", clipName)) {
    state.clip = ctx.FindClip(clipName);
    if (!state.clip) in.Report(Join(path, "clip"), "unknown clip '" + clipName + "'; the state poses nothing");
  }
  in.Number(j, path, "speed", state.speed);
  bool loop = false;
  // The optional is assigned only when a value was read, because an explicit false overrides the
  // clip's loop flag while an absent key leaves the clip to decide.
  if (in.Bool(j, path, "loop", loop)) state.loop = loop;
  in.String(j, path, "speedParameter", state.speedParameter);
  if (const nlohmann::json* hooks = in.Array(j, path, "hooks")) {
    for (size_t i = 0; i < hooks->size(); ++i) {
      if (!(*hooks)[i].is_string()) {
        in.Report(Index(Join(path, "hooks"), i), "expected a hook name");
        continue;
      }
      state.AddHook((*hooks)[i].get<std::string>());
    }
  }
  if (const nlohmann::json* transitions = in.Array(j, path, "transitions"))
    for (size_t i = 0; i < transitions->size(); ++i)
      ReadTransition((*transitions)[i], Index(Join(path, "transitions"), i), state.transitions, ctx);
}

// `atTop`: the controller object itself holds the single layer's fields.
void ReadLayer(const nlohmann::json& j, const std::string& path, bool atTop, AnimatorController& c,
               JsonContext& ctx) {
  Reader& in = ctx.in;
  AnimatorLayer& layer = c.layers.emplace_back();
  layer.name = "Base";
  if (!j.is_object()) {
    in.Report(path, "expected a layer object");
    return;
  }
  // With `atTop`, `j` is the controller object, whose keys FromJson has already checked and whose
  // "name" belongs to the controller. The layer therefore stays "Base" with its default weight.
  if (!atTop) {
    in.CheckKeys(j, path, {"name", "weight", "default", "states", "anyState"});
    in.String(j, path, "name", layer.name);
    in.Number(j, path, "weight", layer.weight);
  }
  in.String(j, path, "default", layer.defaultState);
  if (const nlohmann::json* states = in.Array(j, path, "states"))
    for (size_t i = 0; i < states->size(); ++i) ReadState((*states)[i], Index(Join(path, "states"), i), layer, ctx);
  if (const nlohmann::json* any = in.Array(j, path, "anyState"))
    for (size_t i = 0; i < any->size(); ++i) ReadTransition((*any)[i], Index(Join(path, "anyState"), i), layer.anyState, ctx);
}

void ReadParameter(const nlohmann::json& j, const std::string& path, AnimatorController& c, Reader& in) {
  AnimatorParameter& p = c.parameters.emplace_back();
  if (!j.is_object()) {
    in.Report(path, "expected a parameter object");
    p.name = "";
    return;
  }
  in.CheckKeys(j, path, {"name", "type", "default"});
  in.String(j, path, "name", p.name);
  std::string type;
  // Without a type the parameter stays a float at 0 and its default is not read, since the type
  // decides how to read it.
  if (!in.String(j, path, "type", type, true)) return;
  static constexpr std::pair<std::string_view, ParameterType> kTypes[] = {{"bool", ParameterType::Bool},
                                                                          {"int", ParameterType::Int},
                                                                          {"float", ParameterType::Float},
                                                                          {"trigger", ParameterType::Trigger}};
  bool known = false;
  for (const auto& [text, value] : kTypes)
    if (text == type) {
      p.type = value;
      known = true;
    }
  // An unknown type leaves p.type at Float, so the default is still read below: type "double" with
  // default 2 is reported and then stored as a float of 2.
  if (!known) in.Report(Join(path, "type"), "unknown type '" + type + "' (bool, int, float, trigger); read as float");

  auto def = j.find("default");
  if (def == j.end()) return;
  switch (p.type) {
    case ParameterType::Bool:
      if (def->is_boolean())
        p.defaultValue = def->get<bool>() ? 1.0f : 0.0f;
      else
        in.Report(Join(path, "default"), "expected true or false");
      break;
    case ParameterType::Int: {
      int value = 0;
      if (in.Integer(j, path, "default", value)) p.defaultValue = static_cast<float>(value);
      break;
    }
    case ParameterType::Float: in.Number(j, path, "default", p.defaultValue); break;
    case ParameterType::Trigger: in.Report(Join(path, "default"), "a trigger starts unset; remove the default"); break;
  }
}

}  // namespace

AnimatorController AnimatorController::FromJson(const nlohmann::json& json, std::string& error,
                                                const ClipLookup& clips) {
  error.clear();
  Reader in(error);
  AnimatorController c;
  // The context shares `in`, so problems found in nested objects go to the same `error` as those
  // found here.
  JsonContext ctx{in, {}, &clips};
  if (!json.is_object()) {
    in.Report("", "expected a controller object");
    // Resolving an empty controller does nothing but mark it resolved, so callers get that state
    // on this path too.
    c.ResolveNames(false);
    return c;
  }
  in.CheckKeys(json, "", {"name", "parameters", "clips", "layers", "states", "default", "anyState"});
  in.String(json, "", "name", c.name);

  if (const nlohmann::json* params = in.Array(json, "", "parameters"))
    for (size_t i = 0; i < params->size(); ++i) ReadParameter((*params)[i], Index("parameters", i), c, in);

  // Clips must be read before the layers, because ReadState looks up its clip at once. Parameters
  // and transition targets have no such order, as they are linked by name at the end.
  if (auto it = json.find("clips"); it != json.end()) {
    std::string clipError;
    // Only the clips are passed on, in an object of their own, so none of the controller's other
    // keys reach ListFromJson.
    const nlohmann::json wrapper = {{"clips", *it}};
    for (AnimationClip& clip : AnimationClip::ListFromJson(wrapper, clipError))
      if (!ctx.FindClip(clip.name)) ctx.inlineClips.push_back(std::make_shared<const AnimationClip>(std::move(clip)));
    if (!clipError.empty()) in.Report("", clipError);
  }

  const bool hasLayers = json.contains("layers");
  // "layers" wins whenever it is present, even if it is unusable, and "default" or "anyState"
  // alone do not make a single-layer document.
  const bool atTop = !hasLayers && json.contains("states");
  if (hasLayers) {
    if (json.contains("states") || json.contains("default") || json.contains("anyState"))
      in.Report("states", "use either \"layers\" or a single layer's \"states\" at the top, not both; "
                          "the top-level states are ignored");
    if (const nlohmann::json* layers = in.Array(json, "", "layers"))
      for (size_t i = 0; i < layers->size(); ++i) ReadLayer((*layers)[i], Index("layers", i), false, c, ctx);
  } else if (atTop) {
    ReadLayer(json, "", true, c, ctx);
  } else {
    in.Report("layers", "missing; the controller plays nothing");
  }

  // Runs once everything is read, so a transition can point to a state further down the document.
  // `atTop` keeps the message paths in the form the document uses.
  const std::string resolveError = c.ResolveNames(atTop);
  if (!resolveError.empty()) in.Report("", resolveError);
  return c;
}

}  // namespace platform
