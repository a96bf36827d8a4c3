// Controllers and clips as data: what Resolve reports (with a path to each
// problem, the rest still working), the JSON forms, and the messages a
// designer gets for a bad file.
#include "platform/animation/animator_controller.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

#include "platform/animation/animation_test_support.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"

namespace platform {
namespace {

using testing::EventLog;
using testing::PoseClip;
using testing::TwoBoneFigure;

using Json = nlohmann::json;

// ---- resolving ----

TEST(AnimatorControllerResolve, NamesEveryProblemByPathAndDisablesOnlyWhatItTouches) {
  // One mistake per case, applied to an otherwise working controller. The message has to appear in
  // Resolve's text, and the controller is then played to see what the mistake has switched off.
  struct Case {
    const char* name;
    std::function<void(AnimatorController&, AnimatorLayer&)> spoil;
    const char* message;
    bool transitionUsable;  // the spoiled A -> B transition (if any) still fires
  };
  // The paths count from the controller built in the loop: parameters Go, Speed and Jump, states A
  // and B, and one A -> B transition. A transition added by a case is therefore transitions[1], a
  // fourth parameter parameters[3], a third state states[2] and a second layer layers[1]; changing
  // the base setup shifts these numbers.
  const Case cases[] = {
      {"unknown target", [](auto&, AnimatorLayer& l) { l.AddTransition("A", "Bee").WhenTrue("Go"); },
       "layers[0].states[0].transitions[1].to: unknown state 'Bee'", true},
      {"unknown parameter", [](auto&, AnimatorLayer& l) { l.AddTransition("A", "B").WhenTrue("Og"); },
       "layers[0].states[0].transitions[1].conditions[0]: unknown parameter 'Og'", true},
      {"a float tested as a flag", [](auto&, AnimatorLayer& l) { l.AddTransition("A", "B").WhenTrue("Speed"); },
       "the float parameter 'Speed' needs a comparison: greater, less, equals or notEquals", true},
      {"a trigger tested as unset",
       [](auto&, AnimatorLayer& l) { l.AddTransition("A", "B").WhenFalse("Jump"); },
       "mode 'false' does not apply to the trigger parameter 'Jump' (a trigger can only be tested as set)", true},
      {"a bool compared", [](auto&, AnimatorLayer& l) { l.AddTransition("A", "B").When("Go", ConditionMode::Greater); },
       "mode 'greater' does not apply to the bool parameter 'Go'", true},
      {"fires on every step", [](auto&, AnimatorLayer& l) { l.AddTransition("A", "B"); },
       "layers[0].states[0].transitions[1]: no conditions and no exit time; it would fire on every step", true},
      {"negative fade cuts instead",
       [](auto&, AnimatorLayer& l) { l.states[0].transitions[0].Fade(-1); },
       "layers[0].states[0].transitions[0].duration: must be 0 or more seconds; it cuts instead", true},
      {"parameter declared twice", [](AnimatorController& c, auto&) { c.AddInt("Speed"); },
       "parameters[3].name: 'Speed' is declared twice; the first is used", true},
      {"state used twice", [](auto&, AnimatorLayer& l) { l.AddState("B"); },
       "layers[0].states[2].name: 'B' is used twice in this layer; the first is played", true},
      {"unknown default", [](auto&, AnimatorLayer& l) { l.defaultState = "Z"; },
       "layers[0].default: unknown state 'Z'; the first state is used", true},
      {"speed from a bool", [](auto&, AnimatorLayer& l) { l.states[0].speedParameter = "Go"; },
       "layers[0].states[0].speedParameter: 'Go' is a bool; a speed needs a number", true},
      {"unknown hook", [](auto&, AnimatorLayer& l) { l.states[0].AddHook("NoSuchHook"); },
       "layers[0].states[0].hooks[0]: no state hook registered as 'NoSuchHook'", true},
      {"weight out of range", [](auto&, AnimatorLayer& l) { l.weight = 2; },
       "layers[0].weight: must be between 0 and 1; clamped", true},
      {"empty layer", [](AnimatorController& c, auto&) { c.AddLayer("Empty"); },
       "layers[1].states: none; the layer plays nothing", true},
      {"the transition itself broken",
       [](auto&, AnimatorLayer& l) { l.states[0].transitions[0].When("Nope", ConditionMode::IsTrue); },
       "layers[0].states[0].transitions[0].conditions[1]: unknown parameter 'Nope'", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AnimatorController c;
    c.AddBool("Go").AddFloat("Speed").AddTrigger("Jump");
    AnimatorLayer& base = c.AddLayer("Base");
    base.AddState("A");
    base.AddState("B");
    base.AddTransition("A", "B").WhenTrue("Go");
    k.spoil(c, base);
    const std::string problems = c.Resolve();
    // A search rather than a comparison: some messages are listed without their path, and one
    // mistake may be reported along with others.
    EXPECT_NE(problems.find(k.message), std::string::npos) << problems;
    // Resolved means processed, not free of problems; a controller with reported mistakes can
    // still be played.
    EXPECT_TRUE(c.IsResolved());

    Scene scene;
    TwoBoneFigure fig(scene);
    fig.animator->SetController(std::make_shared<const AnimatorController>(c));
    // With Go set, a single step must enter A and move on to B. In the last case Go holds too, but
    // a second condition names an unknown parameter. Ignoring that condition would let the
    // transition fire, so the whole transition must be off and A stays current.
    fig.animator->SetBool("Go", true);
    fig.animator->Advance(0.1f);
    EXPECT_EQ(fig.animator->CurrentStateInfo().IsName("B"), k.transitionUsable);
  }
}

TEST(AnimatorControllerResolve, AnUnresolvedControllerIsResolvedAsACopyWithItsProblemsLogged) {
  AnimatorController c;
  c.name = "Guard";
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Idle");
  base.AddState("Run");
  // The misspelt target comes first and its exit time of 0 is met at once, so it would win over
  // the next transition if it were still considered.
  base.AddTransition("Idle", "Rn").AtExitTime(0);
  // Idle has no clip, so there is no half second to wait: the single 0.1 s step below must already
  // get past this exit time.
  base.AddTransition("Idle", "Run").AtExitTime(0.5f);
  // Copied before any Resolve call, and const, so the animator cannot resolve it in place.
  const auto shared = std::make_shared<const AnimatorController>(c);
  Scene scene;
  TwoBoneFigure fig(scene);
  // Capture has to start before SetController, because the resolving and its report happen there
  // and not in the first step.
  LogCapture log;
  fig.animator->SetController(shared);
  EXPECT_TRUE(log.Contains("controller 'Guard': layers[0].states[0].transitions[0].to: unknown state 'Rn'"));
  EXPECT_FALSE(shared->IsResolved()) << "the caller's controller is not touched";
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Run"));
}

// ---- JSON ----

struct DustHook : StateHook {
  // Counts entries in an animator parameter, which the test can read back with GetInt without
  // needing a pointer to the hook.
  void OnStateEnter(Animator& a, const StateInfo&, int) override { a.SetInt("Dust", a.GetInt("Dust") + 1); }
};

// Takes one document through three stages: parsing without complaint, fields landing in the data
// structures, then a run through Idle, Run, Jump and back to Run. The steps and expected values
// depend on the clip lengths, speeds and times in the text, so change them together.
TEST(AnimatorControllerJson, ReadsAWholeControllerThatThenPlays) {
  // Must come before FromJson: hook names are checked when the controller is resolved, and an
  // unregistered Dust would put a problem into error.
  StateHooks::Register<DustHook>("Dust");
  const Json doc = Json::parse(R"({
    "name": "Runner",
    "parameters": [
      {"name": "Speed", "type": "float", "default": 0.5},
      {"name": "Lane", "type": "int", "default": 2},
      {"name": "Grounded", "type": "bool", "default": true},
      {"name": "Jump", "type": "trigger"},
      {"name": "Dust", "type": "int"}
    ],
    "clips": [
      {"name": "Run", "length": 1, "loop": true,
       "tracks": [{"path": "Hips", "property": "position.y", "curve": [[0, 1], [1, 1]]}],
       "events": [{"time": 0.5, "function": "Footstep", "int": 7, "string": "left", "float": 0.25}]},
      {"name": "Jump", "length": 0.5,
       "tracks": [{"path": "Hips", "property": "position.y", "curve": [[0, 2], [0.5, 2]]}]}
    ],
    "layers": [{
      "name": "Base", "default": "Idle",
      "states": [
        {"name": "Idle", "transitions": [
          {"to": "Run", "conditions": [{"parameter": "Speed", "mode": ">", "threshold": 0.1},
                                       {"parameter": "Grounded", "mode": "true"}]}]},
        {"name": "Run", "clip": "Run", "speed": 2, "speedParameter": "Speed", "hooks": ["Dust"]},
        {"name": "Jump", "clip": "Jump", "loop": false,
         "transitions": [{"to": "Run", "exitTime": 1, "duration": 0.25, "offset": 0.5}]}
      ],
      "anyState": [{"to": "Jump", "conditions": [{"parameter": "Jump", "mode": "trigger"}]}]
    }, {
      "name": "Arms", "weight": 0.25, "states": [{"name": "Swing"}]
    }]
  })");
  std::string error;
  const AnimatorController c = AnimatorController::FromJson(doc, error);
  EXPECT_EQ(error, "");
  // FromJson resolves what it reads, so no separate Resolve call is needed before playing.
  EXPECT_TRUE(c.IsResolved());
  EXPECT_EQ(c.name, "Runner");
  ASSERT_EQ(c.parameters.size(), 5u);
  EXPECT_EQ(c.parameters[1].type, ParameterType::Int);
  ASSERT_EQ(c.layers.size(), 2u);
  EXPECT_FLOAT_EQ(c.layers[1].weight, 0.25f);
  const AnimatorState& jump = c.layers[0].states[2];
  EXPECT_EQ(jump.loop, std::optional<bool>(false));
  const AnimatorTransition& back = jump.transitions[0];
  EXPECT_TRUE(back.hasExitTime);
  EXPECT_FLOAT_EQ(back.duration, 0.25f);
  EXPECT_FLOAT_EQ(back.offset, 0.5f);

  Scene scene;
  TwoBoneFigure fig(scene);
  auto* events = fig.root->AddComponent<EventLog>();
  fig.animator->SetController(std::make_shared<const AnimatorController>(c));
  Animator& a = *fig.animator;
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.5f);
  EXPECT_EQ(a.GetInt("Lane"), 2);
  EXPECT_TRUE(a.GetBool("Grounded"));
  // Idle's two conditions hold from the defaults alone, Speed 0.5 > 0.1 and Grounded true, and the
  // transition gives no duration, so the first step already lands in Run.
  a.Advance(0.1f);
  EXPECT_TRUE(a.CurrentStateInfo().IsName("Run"));
  EXPECT_EQ(a.GetInt("Dust"), 1) << "the registered hook runs";
  a.Advance(0.5f);  // speed 2 x 0.5: reaches 0.5 s of clip
  ASSERT_EQ(events->entries.size(), 1u);
  EXPECT_EQ(events->entries[0].name, "Footstep");
  EXPECT_EQ(events->entries[0].i, 7);
  EXPECT_FLOAT_EQ(events->entries[0].f, 0.25f);
  EXPECT_EQ(events->entries[0].s, "left");

  // Run itself has no transitions; Jump is reached through anyState. Its clip holds the hips at 2
  // where Run holds them at 1, which shows whose pose is applied.
  a.SetTrigger("Jump");
  a.Advance(0.1f);
  EXPECT_TRUE(a.CurrentStateInfo().IsName("Jump"));
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 2.0f);
  a.Advance(0.5f);  // the one-shot jump ends and fades back into Run, half way through
  // During a fade the current state is the one being faded into. Exit time 1 is the end of the 0.5
  // s clip, offset 0.5 starts Run half way, and the 0.25 s fade has only begun, so the transition
  // is still running.
  EXPECT_TRUE(a.CurrentStateInfo().IsName("Run"));
  EXPECT_FLOAT_EQ(a.CurrentStateInfo().normalizedTime, 0.5f);
  EXPECT_TRUE(a.IsInTransition());
  // The registration is made through a static call and would outlast this test; later controllers
  // could then find Dust.
  StateHooks::Unregister("Dust");
}

TEST(AnimatorControllerJson, ASingleLayerMayStandAtTheTopAndClipsComeFromTheLookup) {
  const auto walk = PoseClip("Walk", 10, 1, 0);
  const Json doc = Json::parse(R"({
    "parameters": [{"name": "Move", "type": "bool"}],
    "default": "Walk",
    "states": [{"name": "Idle"},
               {"name": "Walk", "clip": "Walk", "transitions": [{"to": "Idel", "conditions": [
                   {"parameter": "Move", "mode": "false"}]}]}]
  })");
  std::string error;
  const AnimatorController c =
      AnimatorController::FromJson(doc, error, [&](std::string_view name) -> std::shared_ptr<const AnimationClip> {
        // The document has no clips of its own, so the state's clip name is looked up here. Null
        // stands for a name the lookup does not know.
        return name == "Walk" ? walk : nullptr;
      });
  // The path starts at states, not layers[0].states, to match the way the file is written.
  // Comparing the whole text also proves that the clip name was found and nothing else was
  // reported.
  EXPECT_EQ(error, "states[1].transitions[0].to: unknown state 'Idel'");
  ASSERT_EQ(c.layers.size(), 1u);
  EXPECT_EQ(c.layers[0].name, "Base");
  // Walk is second in the list, so index 1 shows that the default was read; falling back to the
  // first state would give 0.
  EXPECT_EQ(c.layers[0].defaultIndex, 1);
  EXPECT_EQ(c.layers[0].states[1].clip, walk);
}

TEST(AnimatorControllerJson, ABadFileGetsAClearMessageForEveryProblemAndStillGivesAController) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each text is well-formed JSON, so parsing succeeds and the complaint comes from FromJson.
  // Messages carry the path as the file has it: rows with states at the top begin at states[0],
  // while the misspelt "wieght" sits in a layers array and is reported at layers[0].
  const Case cases[] = {
      {R"([1, 2])", "expected a controller object"},
      {R"({})", "layers: missing; the controller plays nothing"},
      {R"({"states": [], "speeed": 1})", "unknown field 'speeed'"},
      {R"({"layers": {}})", "layers: expected an array"},
      {R"({"layers": [], "states": []})", "use either \"layers\" or a single layer's \"states\" at the top"},
      {R"({"parameters": [{"name": "Speed", "type": "double"}], "states": []})",
       "parameters[0].type: unknown type 'double' (bool, int, float, trigger); read as float"},
      {R"({"parameters": [{"name": "Speed"}], "states": []})", "parameters[0].type: missing"},
      {R"({"parameters": [{"type": "int"}], "states": []})", "parameters[0].name: missing"},
      {R"({"parameters": [{"name": "Jump", "type": "trigger", "default": true}], "states": []})",
       "parameters[0].default: a trigger starts unset; remove the default"},
      {R"({"parameters": [{"name": "Lane", "type": "int", "default": 1.5}], "states": []})",
       "parameters[0].default: expected a whole number"},
      {R"({"parameters": [{"name": "On", "type": "bool", "default": 1}], "states": []})",
       "parameters[0].default: expected true or false"},
      {R"({"states": [{"name": "Run", "speed": "fast"}]})", "states[0].speed: expected a number"},
      {R"({"states": [{"name": "Run", "clip": "Rnu"}]})",
       "states[0].clip: unknown clip 'Rnu'; the state poses nothing"},
      {R"({"states": [{"name": "Run", "loop": "yes"}]})", "states[0].loop: expected true or false"},
      {R"({"states": [{"name": "Run", "hooks": [3]}]})", "states[0].hooks[0]: expected a hook name"},
      {R"({"states": ["Run"]})", "states[0]: expected a state object"},
      {R"({"states": [{"name": "Run", "transitions": [7]}]})",
       "states[0].transitions[0]: expected a transition object"},
      {R"({"parameters": [{"name": "S", "type": "float"}],
           "states": [{"name": "Run", "transitions": [{"to": "Run", "conditions": [
               {"parameter": "S", "mode": "bigger", "threshold": 1}]}]}]})",
       "states[0].transitions[0].conditions[0].mode: unknown mode 'bigger' (true, false, greater, less, equals, "
       "notEquals); the transition is off"},
      {R"({"states": [{"name": "Run", "transitions": [{"to": "Run", "exitTime": -1}]}]})",
       "states[0].transitions[0].exitTime: must be 0 or more; 1 is used"},
      {R"({"clips": [{"name": "Run", "tracks": [{"path": "Hips", "property": "rotation.w", "curve": [[0, 1]]}]}],
           "states": []})",
       "clips[0].tracks[0].property: 'rotation.w' is not one of position|rotation|scale.x|y|z"},
      {R"({"layers": [{"name": "Base", "wieght": 1, "states": []}]})", "layers[0]: unknown field 'wieght'"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    std::string error;
    const AnimatorController c = AnimatorController::FromJson(Json::parse(k.json), error);
    // Looks for one message among possibly several: with an empty states list, for example, the
    // layer that plays nothing can be reported as well.
    EXPECT_NE(error.find(k.message), std::string::npos) << error;
    // Holds even for a top-level array, which has no controller fields to read.
    EXPECT_TRUE(c.IsResolved());
    Scene scene;  // whatever was read plays without harm
    TwoBoneFigure fig(scene);
    fig.animator->SetController(std::make_shared<const AnimatorController>(c));
    fig.animator->Advance(0.1f);
    fig.animator->Advance(0.1f);
  }
}

// ---- clips ----

TEST(AnimationClipJson, ReadsTracksAndEventsAndTheLengthFromTheLastKey) {
  const Json doc = Json::parse(R"({
    "name": "Wave", "loop": true,
    "tracks": [{"path": "Arm/Hand", "property": "rotation.z", "curve": [[0, 0], [0.4, 30], [0.8, 0]]},
               {"property": "alpha", "curve": {"keys": [[0, 1], [0.6, 0]]}}],
    "events": [{"time": 0.7, "function": "Sparkle"}]
  })");
  std::string error;
  const AnimationClip clip = AnimationClip::FromJson(doc, error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(clip.name, "Wave");
  EXPECT_TRUE(clip.loop);
  ASSERT_EQ(clip.tracks.size(), 2u);
  EXPECT_EQ(clip.tracks[0].path, "Arm/Hand");
  // A missing path reads as empty, which addresses the animator's own node.
  EXPECT_EQ(clip.tracks[1].path, "");
  // Axes count from 0, so z is component 2. The name alpha is no transform channel, so it parses
  // as a Value for components to take.
  EXPECT_EQ(ParseTrackProperty(clip.tracks[0].property), (TrackTarget{TrackChannel::Rotation, 2}));
  EXPECT_EQ(ParseTrackProperty(clip.tracks[1].property).channel, TrackChannel::Value);
  // No length is given, so it comes from the latest key of all tracks: the larger of 0.8 and 0.6.
  // The event at 0.7 therefore lies inside the clip and raises no complaint.
  EXPECT_FLOAT_EQ(clip.Length(), 0.8f);
  ASSERT_EQ(clip.events.size(), 1u);
  EXPECT_EQ(clip.events[0].function, "Sparkle");
}

TEST(AnimationClipJson, BadTracksAndEventsAreNamedAndLeftOut) {
  struct Case {
    const char* json;
    const char* message;
    // What must remain after reading. A reported entry is not always dropped: a fractional int or
    // a time outside the clip leaves the event in place, so those rows expect 1 event.
    size_t tracks, events;
  };
  const Case cases[] = {
      {R"({"length": 0})", "length: must be more than 0 seconds (leave it out to use the last key)", 0, 0},
      {R"({"tracks": [{"path": "A", "property": "position"}]})", "tracks[0].property: 'position' is not one of", 0, 0},
      {R"({"tracks": [{"path": "A", "property": "scale.x"}]})", "tracks[0].curve: missing", 0, 0},
      {R"({"tracks": [{"path": "A", "curve": [[0, 1]]}]})", "tracks[0].property: missing", 0, 0},
      {R"({"tracks": [{"path": "A", "property": "scale.x", "curve": "up"}]})", "tracks[0].curve: ", 0, 0},
      {R"({"tracks": [5, {"property": "alpha", "curve": [[0, 1]]}]})", "tracks[0]: expected a track object", 1, 0},
      {R"({"events": [{"time": 0.5}]})", "events[0].function: missing", 0, 0},
      {R"({"events": [{"function": "Hit"}]})", "events[0].time: missing", 0, 0},
      {R"({"events": [{"time": 0.5, "function": ""}]})", "events[0].function: empty", 0, 0},
      {R"({"events": [{"time": 0.5, "function": "Hit", "int": 0.5}]})", "events[0].int: expected a whole number", 0, 1},
      {R"({"length": 1, "events": [{"time": 2, "function": "Hit"}]})",
       "events[0].time: after the clip's length of 1 s; it never fires", 0, 1},
      {R"({"events": [{"time": -1, "function": "Hit"}]})",
       "events[0].time: before the clip starts; it never fires", 0, 1},
      {R"({"name": "X", "extra": 1})", "unknown field 'extra'", 0, 0},
      {R"("Walk")", "expected a clip object", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.json);
    std::string error;
    const AnimationClip clip = AnimationClip::FromJson(Json::parse(k.json), error);
    EXPECT_NE(error.find(k.message), std::string::npos) << error;
    // The row with 5 ahead of an alpha track expects 1: the bad entry is left out and reading goes
    // on with the next.
    EXPECT_EQ(clip.tracks.size(), k.tracks);
    EXPECT_EQ(clip.events.size(), k.events);
  }
}

TEST(AnimationClipJson, AListDropsNamelessClipsAndKeepsTheFirstOfATwiceUsedName) {
  std::string error;
  // The nameless clip has length 2 and the second A length 3, so the length of 1 checked below
  // identifies the survivor.
  const auto clips = AnimationClip::ListFromJson(
      Json::parse(R"({"clips": [{"name": "A", "length": 1}, {"length": 2}, {"name": "A", "length": 3}]})"), error);
  EXPECT_NE(error.find("clips[1].name: missing; the clip cannot be referred to"), std::string::npos) << error;
  EXPECT_NE(error.find("clips[2].name: 'A' is used twice; the first wins"), std::string::npos) << error;
  ASSERT_GE(clips.size(), 1u);
  EXPECT_FLOAT_EQ(clips[0].length, 1.0f);

  // The string still holds the messages of the first call. Comparing the whole text shows that a
  // new call replaces it and does not add to it.
  AnimationClip::ListFromJson(Json::parse("42"), error);
  EXPECT_EQ(error, "expected an array of clips or an object with \"clips\"");
  AnimationClip::ListFromJson(Json::parse("{}"), error);
  EXPECT_EQ(error, "clips: missing");
}

}  // namespace
}  // namespace platform
