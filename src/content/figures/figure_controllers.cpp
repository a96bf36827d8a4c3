// The state machines of the rigs. Game code drives them by the names in
// figure.h; the transitions here are what carries a figure on by itself
// (back to the walk after a stumble, to the idle of the guard's mood).
#include <array>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "content/figures/figure_clips.h"
#include "content/figures/figure_skeleton.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/state_hook.h"
#include "platform/log/log.h"

namespace content {

using platform::AnimatorController;
using platform::AnimatorLayer;
using platform::ConditionMode;

namespace {

namespace fs = figure_state;
namespace fp = figure_param;

constexpr float kWalkFade = 0.2f;  // seconds; cross-fades into and out of the walks

// Hooks game code provides for states of these rigs. A hook is attached only
// once its factory is registered (the game registers them at start-up), so
// the rigs also work in tools and tests that have no game code.
struct HookUse {
  FigureRig rig;
  std::string_view state;
  std::string_view hook;
};
constexpr HookUse kHooks[] = {
    {FigureRig::Heroine, fs::HitStop, "OrlennaEndState"},        // steps her back as she stumbles
    {FigureRig::Heroine, fs::SitToStand, "StandAnimationBehaviour"},  // standing up ends the seated walk
    {FigureRig::Prince, fs::Knee, "PrinceEndAnimation"},         // leaving the kneel: the shoe is on
};

void AddClipState(AnimatorLayer& layer, FigureRig rig, std::string_view name) {
  clips::ClipPtr clip = clips::Find(rig, name);
  if (!clip) platform::Log::Error("figures", "rig clip '" + std::string(name) + "' is missing");
  layer.AddState(std::string(name), std::move(clip));
}

const std::array<std::string_view, 4> kWalks = {fs::Walk0, fs::Run, fs::Walk1, fs::Walk2};

// `from` -> the walk of the current look stage, one transition per stage.
void ToWalkOfStage(AnimatorLayer& layer, std::string_view from, bool atExit, float fade,
                   std::string_view extraBool = {}, bool extraValue = true) {
  for (int stage = 0; stage < 4; ++stage) {
    auto& t = layer.AddTransition(from, std::string(kWalks[stage]));
    t.When(std::string(fp::WalkId), ConditionMode::Equals, static_cast<float>(stage)).Fade(fade);
    if (!extraBool.empty()) t.When(std::string(extraBool), extraValue ? ConditionMode::IsTrue : ConditionMode::IsFalse);
    if (atExit) t.AtExitTime(1.0f);
  }
}

AnimatorController BuildHeroine() {
  constexpr FigureRig rig = FigureRig::Heroine;
  AnimatorController c;
  c.name = "Heroine";
  c.AddInt(std::string(fp::WalkId), 0);
  c.AddBool(std::string(fp::StopWalk));
  c.AddBool(std::string(fp::WalkToCry));
  c.AddBool(std::string(fp::WalkToDance));
  c.AddBool(std::string(fp::BackToWalk));
  // Starts set: clearing it (the climb begins) takes her from a walk onto
  // the ladder; setting it again half way through the last rung lets go.
  c.AddBool(std::string(fp::StopClimb), true);
  c.AddFloat(std::string(fp::ClimbSpeed), 1.0f);

  AnimatorLayer& base = c.AddLayer("Base");
  base.defaultState = std::string(fs::Idle);
  for (std::string_view s : {fs::Idle, fs::Walk0, fs::Run, fs::Walk1, fs::Walk2, fs::MagicPose, fs::HitStop, fs::Cry,
                             fs::FinalDance, fs::Sit, fs::SitToStand, fs::WearShoe, fs::WearShoe2, fs::Kiss, fs::Climb})
    AddClipState(base, rig, s);
  base.FindState(fs::Climb)->speedParameter = std::string(fp::ClimbSpeed);

  for (std::string_view walk : kWalks) {
    base.AddTransition(walk, std::string(fs::Idle)).WhenTrue(std::string(fp::StopWalk)).Fade(0.25f);
    base.AddTransition(walk, std::string(fs::Cry)).WhenTrue(std::string(fp::WalkToCry)).Fade(0.3f);
    base.AddTransition(walk, std::string(fs::FinalDance)).WhenTrue(std::string(fp::WalkToDance)).Fade(0.3f);
    base.AddTransition(walk, std::string(fs::Climb)).WhenFalse(std::string(fp::StopClimb)).Fade(0.2f);
  }
  base.AddTransition(fs::Idle, std::string(fs::Cry)).WhenTrue(std::string(fp::WalkToCry)).Fade(0.3f);
  base.AddTransition(fs::Idle, std::string(fs::FinalDance)).WhenTrue(std::string(fp::WalkToDance)).Fade(0.3f);
  ToWalkOfStage(base, fs::MagicPose, true, kWalkFade, fp::BackToWalk, true);
  ToWalkOfStage(base, fs::HitStop, true, 0.15f);
  base.AddTransition(fs::SitToStand, std::string(fs::FinalDance))
      .WhenTrue(std::string(fp::WalkToDance))
      .AtExitTime(1.0f)
      .Fade(0.3f);
  ToWalkOfStage(base, fs::SitToStand, true, kWalkFade, fp::WalkToDance, false);
  ToWalkOfStage(base, fs::Climb, false, 0.3f, fp::StopClimb, true);
  base.AddTransition(fs::WearShoe2, std::string(fs::Idle)).AtExitTime(1.0f).Fade(0.3f);
  base.AddTransition(fs::Kiss, std::string(fs::Idle)).AtExitTime(1.0f).Fade(0.4f);
  return c;
}

AnimatorController BuildGuard() {
  constexpr FigureRig rig = FigureRig::Guard;
  AnimatorController c;
  c.name = "Guard";
  c.AddInt(std::string(fp::IdleVal), 0);
  AnimatorLayer& base = c.AddLayer("Base");
  base.defaultState = std::string(fs::Idle0);
  const std::array<std::string_view, 4> idles = {fs::Idle0, fs::Idle1, fs::Idle2, fs::Angry};
  for (std::string_view s : idles) AddClipState(base, rig, s);
  for (std::string_view s : {fs::StepLeft, fs::StepRight, std::string_view("Blocking")}) AddClipState(base, rig, s);
  // After a play of whichever idle the post started, the guard settles into
  // the mood "idleVal" names (0..2 idles, 3 angry).
  for (size_t from = 0; from < idles.size(); ++from)
    for (size_t to = 0; to < idles.size(); ++to)
      if (from != to)
        base.AddTransition(idles[from], std::string(idles[to]))
            .When(std::string(fp::IdleVal), ConditionMode::Equals, static_cast<float>(to))
            .AtExitTime(1.0f)
            .Fade(0.4f);
  base.AddTransition(fs::StepLeft, "Blocking").AtExitTime(1.0f).Fade(0.2f);
  base.AddTransition(fs::StepRight, "Blocking").AtExitTime(1.0f).Fade(0.2f);
  return c;
}

AnimatorController BuildPrince() {
  constexpr FigureRig rig = FigureRig::Prince;
  AnimatorController c;
  c.name = "Prince";
  AnimatorLayer& base = c.AddLayer("Base");
  base.defaultState = std::string(fs::Idle);
  for (std::string_view s : {fs::Idle, fs::Knee, fs::Stand, fs::Kiss}) AddClipState(base, rig, s);
  base.AddTransition(fs::Stand, std::string(fs::Idle)).AtExitTime(1.0f).Fade(0.3f);
  base.AddTransition(fs::Kiss, std::string(fs::Idle)).AtExitTime(1.0f).Fade(0.4f);
  return c;
}

AnimatorController BuildDancer() {
  constexpr FigureRig rig = FigureRig::Dancer;
  AnimatorController c;
  c.name = "Dancer";
  AnimatorLayer& base = c.AddLayer("Base");
  base.defaultState = std::string(fs::Dance);
  AddClipState(base, rig, fs::Dance);
  AddClipState(base, rig, fs::Clap);
  return c;
}

AnimatorController BuildWalker() {
  constexpr FigureRig rig = FigureRig::SandboxWalker;
  AnimatorController c;
  c.name = "Walker";
  c.AddBool(std::string(fp::Running));
  AnimatorLayer& base = c.AddLayer("Base");
  base.defaultState = std::string(fs::Idle);
  AddClipState(base, rig, fs::Idle);
  AddClipState(base, rig, fs::Run);
  base.AddTransition(fs::Idle, std::string(fs::Run)).WhenTrue(std::string(fp::Running)).Fade(0.15f);
  base.AddTransition(fs::Run, std::string(fs::Idle)).WhenFalse(std::string(fp::Running)).Fade(0.25f);
  return c;
}

AnimatorController Build(FigureRig rig) {
  switch (rig) {
    case FigureRig::Heroine: return BuildHeroine();
    case FigureRig::Guard: return BuildGuard();
    case FigureRig::Prince: return BuildPrince();
    case FigureRig::Dancer: return BuildDancer();
    case FigureRig::SandboxWalker: return BuildWalker();
  }
  return BuildWalker();
}

// Which of the rig's hooks are registered now, one bit each.
unsigned RegisteredHooks(FigureRig rig) {
  unsigned mask = 0;
  for (size_t i = 0; i < std::size(kHooks); ++i)
    if (kHooks[i].rig == rig && platform::StateHooks::IsRegistered(kHooks[i].hook)) mask |= 1u << i;
  return mask;
}

struct CacheEntry {
  std::shared_ptr<const AnimatorController> controller;
  unsigned hooks = 0;
};

}  // namespace

std::shared_ptr<const AnimatorController> RigController(FigureRig rig) {
  static std::mutex mutex;
  static std::array<CacheEntry, 5> cache;
  std::lock_guard lock(mutex);
  CacheEntry& entry = cache[static_cast<int>(rig)];
  const unsigned hooks = RegisteredHooks(rig);
  // Rebuilt when a hook was registered since: figures built after the game
  // registered its hooks get them; earlier ones keep what they had.
  if (entry.controller && entry.hooks == hooks) return entry.controller;
  auto c = std::make_shared<AnimatorController>(Build(rig));
  for (size_t i = 0; i < std::size(kHooks); ++i)
    if (hooks & (1u << i)) c->layers[0].FindState(kHooks[i].state)->AddHook(std::string(kHooks[i].hook));
  const std::string problems = c->Resolve();
  if (!problems.empty()) platform::Log::Error("figures", "controller '" + c->name + "': " + problems);
  entry.controller = std::move(c);
  entry.hooks = hooks;
  return entry.controller;
}

std::vector<std::string> RigStateNames(FigureRig rig) {
  std::vector<std::string> names;
  const auto controller = RigController(rig);
  for (const auto& state : controller->layers[0].states) names.push_back(state.name);
  return names;
}

namespace clips {

namespace {

HeldJoints FindHeldJoints(FigureRig rig) {
  // Per node path: the angle each axis is held at, or "moves". A path
  // counts as held only when every clip of the controller writes all three
  // axes as constants, the same in every clip, and nothing else of it.
  constexpr float kSameDeg = 1e-3f;
  struct Seen {
    std::array<std::optional<float>, 3> angle;
    int clips = 0;
    bool moves = false;
  };
  std::map<std::string, Seen, std::less<>> seen;
  int clipCount = 0;
  const auto controller = RigController(rig);
  for (const platform::AnimatorLayer& layer : controller->layers)
    for (const platform::AnimatorState& state : layer.states) {
      if (!state.clip) continue;
      ++clipCount;
      std::map<std::string_view, int> axesInClip;
      for (const platform::AnimationTrack& track : state.clip->tracks) {
        const platform::TrackTarget target = platform::ParseTrackProperty(track.property);
        if (target.channel == platform::TrackChannel::Value) continue;
        Seen& s = seen[track.path];
        if (target.channel != platform::TrackChannel::Rotation) {
          s.moves = true;
          continue;
        }
        const auto& keys = track.curve.Keys();
        bool constant = !keys.empty();
        for (const platform::Keyframe& k : keys)
          constant = constant && std::fabs(k.value - keys[0].value) <= kSameDeg && k.inTangent == 0 && k.outTangent == 0;
        std::optional<float>& held = s.angle[target.axis];
        if (!constant || (held && std::fabs(*held - keys[0].value) > kSameDeg)) s.moves = true;
        if (constant && !held) held = keys[0].value;
        ++axesInClip[track.path];
      }
      for (const auto& [path, axes] : axesInClip)
        if (axes == 3) ++seen.find(path)->second.clips;
    }
  auto heldAt = [&](std::string_view path) -> std::optional<platform::Vec3> {
    const auto it = seen.find(path);
    if (it == seen.end() || it->second.moves || it->second.clips != clipCount || clipCount == 0) return std::nullopt;
    const Seen& s = it->second;
    return platform::Vec3(*s.angle[0], *s.angle[1], *s.angle[2]);
  };
  HeldJoints out;
  for (const skeleton::JointDef& def : skeleton::JOINTS) out.joints[skeleton::Index(def.joint)] = heldAt(def.path);
  out.hair = heldAt(HAIR_PATH);
  return out;
}

}  // namespace

HeldJoints RigHeldJoints(FigureRig rig) {
  // The clips are the same whatever hooks the controller carries, so once
  // per rig and process.
  static std::mutex mutex;
  static std::array<std::optional<HeldJoints>, 5> cache;
  std::lock_guard lock(mutex);
  std::optional<HeldJoints>& entry = cache[static_cast<int>(rig)];
  if (!entry) entry = FindHeldJoints(rig);
  return *entry;
}

}  // namespace clips
}  // namespace content
