// Animator: parameters, transitions (conditions, exit times, cross-fades),
// Play, state hooks, clip events, speeds and layers, stepped directly with
// Advance so every number is known.
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/animation/animation_test_support.h"
#include "platform/log/log.h"

namespace platform {
namespace {

using testing::EnterExits;
using testing::EventLog;
using testing::HookCallRecord;
using testing::Lines;
using testing::PoseClip;
using testing::Recording;
using testing::Resolved;
using testing::SignedEuler;
using testing::TwoBoneFigure;
using testing::WalkClip;

// A one-shot clip of `length` seconds that raises the hips from 0 to
// `length` metres, so the hips height reads the sampled clip time.
std::shared_ptr<AnimationClip> RampClip(std::string name, float length) {
  // The clip's loop flag is left at its default, and the AsClip row further down expects that
  // default to mean one-shot.
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->AddTrack("Hips", "position.y", Lines({{0, 0}, {length, length}}));
  return clip;
}

// ---- parameters ----

TEST(AnimatorParameters, StartAtTheirDefaultsAndIgnoreUnknownNamesAndWrongTypes) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddBool("Grounded", true).AddInt("Lane", 2).AddFloat("Speed", 1.5f).AddTrigger("Jump");
  c.AddLayer("Base").AddState("Idle");
  fig.animator->SetController(Resolved(std::move(c)));

  EXPECT_TRUE(fig.animator->GetBool("Grounded"));
  EXPECT_EQ(fig.animator->GetInt("Lane"), 2);
  EXPECT_FLOAT_EQ(fig.animator->GetFloat("Speed"), 1.5f);
  // A trigger is read through GetBool like a bool, so tests can see whether it is still pending.
  EXPECT_FALSE(fig.animator->GetBool("Jump")) << "a trigger starts unset";

  fig.animator->SetBool("Grounded", false);
  fig.animator->SetInt("Lane", -1);
  fig.animator->SetFloat("Speed", 0.25f);
  fig.animator->SetTrigger("Jump");
  EXPECT_FALSE(fig.animator->GetBool("Grounded"));
  EXPECT_EQ(fig.animator->GetInt("Lane"), -1);
  EXPECT_FLOAT_EQ(fig.animator->GetFloat("Speed"), 0.25f);
  EXPECT_TRUE(fig.animator->GetBool("Jump"));
  fig.animator->ResetTrigger("Jump");
  EXPECT_FALSE(fig.animator->GetBool("Jump"));

  // The capture starts only here, so the record count below covers just the three bad calls. The
  // second 'Spped' call repeats a mistake already reported and adds nothing, which leaves two
  // records.
  LogCapture log;
  fig.animator->SetFloat("Spped", 3);
  fig.animator->SetFloat("Spped", 4);
  fig.animator->SetInt("Speed", 7);  // a float parameter
  EXPECT_FLOAT_EQ(fig.animator->GetFloat("Speed"), 0.25f);
  EXPECT_TRUE(log.Contains("SetFloat: no parameter 'Spped' on 'Figure'"));
  EXPECT_TRUE(log.Contains("SetInt: 'Speed' on 'Figure' is a float parameter"));
  EXPECT_EQ(log.Records().size(), 2u) << "each mistake is reported once";
}

// ---- transitions ----

TEST(AnimatorTransitions, ConditionsOnEachKindOfParameter) {
  // One row per condition: the transition from A to B gets this parameter, mode and threshold, and
  // set runs between two steps to make the condition hold or fail.
  struct Case {
    const char* name;
    std::string parameter;
    ConditionMode mode;
    float threshold;
    std::function<void(Animator&)> set;
    bool fires;
  };
  // Leaves the parameters at their defaults, which are false for the bool and trigger and 0 for
  // the numbers. The IsFalse row therefore fires and the NotEquals 0 row does not.
  const auto none = [](Animator&) {};
  // Rows that sit exactly on a threshold pin down the comparison: 0.5 is not greater than 0.5, so
  // that row stays in A, while 0.6 moves on.
  const Case cases[] = {
      {"bool set", "Grounded", ConditionMode::IsTrue, 0, [](Animator& a) { a.SetBool("Grounded", true); }, true},
      {"bool unset", "Grounded", ConditionMode::IsTrue, 0, none, false},
      {"bool false holds at its default", "Grounded", ConditionMode::IsFalse, 0, none, true},
      {"int equals", "Lane", ConditionMode::Equals, 2, [](Animator& a) { a.SetInt("Lane", 2); }, true},
      {"int equals, other value", "Lane", ConditionMode::Equals, 2, [](Animator& a) { a.SetInt("Lane", 3); }, false},
      {"int not equals", "Lane", ConditionMode::NotEquals, 0, [](Animator& a) { a.SetInt("Lane", 1); }, true},
      {"int not equals, same", "Lane", ConditionMode::NotEquals, 0, none, false},
      {"int greater", "Lane", ConditionMode::Greater, 1, [](Animator& a) { a.SetInt("Lane", 2); }, true},
      {"int less", "Lane", ConditionMode::Less, 0, [](Animator& a) { a.SetInt("Lane", -1); }, true},
      {"float greater is strict", "Speed", ConditionMode::Greater, 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.5f); },
       false},
      {"float greater", "Speed", ConditionMode::Greater, 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.6f); }, true},
      {"float less", "Speed", ConditionMode::Less, 0.5f, [](Animator& a) { a.SetFloat("Speed", 0.4f); }, true},
      {"trigger set", "Jump", ConditionMode::IsTrue, 0, [](Animator& a) { a.SetTrigger("Jump"); }, true},
      {"trigger set then reset", "Jump", ConditionMode::IsTrue, 0,
       [](Animator& a) {
         a.SetTrigger("Jump");
         a.ResetTrigger("Jump");
       },
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Every row builds its own scene, figure and controller, so no parameter value or current
    // state carries over from the row before.
    Scene scene;
    TwoBoneFigure fig(scene);
    AnimatorController c;
    c.AddBool("Grounded").AddInt("Lane").AddFloat("Speed").AddTrigger("Jump");
    AnimatorLayer& base = c.AddLayer("Base");
    base.AddState("A", PoseClip("A", 0, 1, 0));
    base.AddState("B", PoseClip("B", 40, 2, 10));
    base.AddTransition("A", "B").When(k.parameter, k.mode, k.threshold);
    fig.animator->SetController(Resolved(std::move(c)));
    // This step enters A with the parameters still at their defaults. A row whose condition
    // already holds may switch here; the check after the second step gives the same answer either
    // way.
    fig.animator->Advance(0.1f);
    k.set(*fig.animator);
    fig.animator->Advance(0.1f);
    EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName(k.fires ? "B" : "A"));
  }
}

TEST(AnimatorTransitions, AllConditionsMustHoldAndTheFirstTransitionThatHoldsWins) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddBool("Grounded").AddFloat("Speed");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Idle");
  base.AddState("Run");
  base.AddState("Walk");
  // At speed 3 both conditions hold, 3 > 2 and 3 > 0, so only the order of the AddTransition calls
  // decides. At speed 1 the first would fail and Walk would be chosen. Swapping these two lines
  // would make Run unreachable from Idle.
  base.AddTransition("Idle", "Run").WhenTrue("Grounded").When("Speed", ConditionMode::Greater, 2);
  base.AddTransition("Idle", "Walk").WhenTrue("Grounded").When("Speed", ConditionMode::Greater, 0);
  fig.animator->SetController(Resolved(std::move(c)));

  // Speed alone satisfies half of each transition. Grounded still has its default of false, so
  // neither may fire.
  fig.animator->SetFloat("Speed", 3);
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Idle")) << "not grounded";
  fig.animator->SetBool("Grounded", true);
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Run")) << "both hold; the first listed wins";
}

TEST(AnimatorTransitions, ATriggerIsConsumedByTheTransitionItFires) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddTrigger("Jump");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Run");
  base.AddState("Jump");
  base.AddTransition("Run", "Jump").WhenTrigger("Jump");
  base.AddTransition("Jump", "Run").WhenTrigger("Jump");  // would bounce back if the trigger stayed set
  fig.animator->SetController(Resolved(std::move(c)));

  // The trigger is set before the first step, so that one step both enters Run and takes the
  // transition out of it.
  fig.animator->SetTrigger("Jump");
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Jump"));
  // Firing cleared the trigger, so the way back to Run finds its condition unmet in the steps that
  // follow.
  EXPECT_FALSE(fig.animator->GetBool("Jump"));
  fig.animator->Advance(0.1f);
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Jump"));
}

TEST(AnimatorTransitions, AnyStateTransitionsComeFirstAndSkipTheStateTheyLeadTo) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddBool("Fallen").AddBool("Move");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Idle");
  base.AddState("Walk");
  base.AddState("Fall");
  base.AddTransition("Idle", "Walk").WhenTrue("Move");
  // This transition applies whichever state is current. It is added after the one from Idle, yet
  // it must still win when both hold, because any-state transitions are looked at before the
  // state's own.
  base.AddAnyStateTransition("Fall").WhenTrue("Fallen");
  std::vector<HookCallRecord> log;
  // Only Fall carries a recording hook, so the log stays free of Idle's calls. Hooks are attached
  // before Resolved takes the controller over.
  base.FindState("Fall")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));

  fig.animator->SetBool("Move", true);
  fig.animator->SetBool("Fallen", true);
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Fall"));
  // Fallen stays true through these steps. If the transition did not skip its own target, each
  // step would enter Fall again and the log would fill with exit and enter pairs.
  for (int i = 0; i < 5; ++i) fig.animator->Advance(0.1f);
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Fall"})) << "no re-entry while it holds";
}

TEST(AnimatorTransitions, ExitTimeOfAOneShotState) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Hit", RampClip("Hit", 1));
  base.AddState("Idle");
  base.AddTransition("Hit", "Idle").AtExitTime(0.75f);
  fig.animator->SetController(Resolved(std::move(c)));

  // The step that enters a state adds no time to it. Three steps of 0.25 therefore reach 0.5,
  // still short of the exit time, and the fourth reaches 0.75 and leaves.
  fig.animator->Advance(0.25f);  // entered at 0
  fig.animator->Advance(0.25f);
  fig.animator->Advance(0.25f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Hit"));
  EXPECT_FLOAT_EQ(fig.animator->CurrentStateInfo().normalizedTime, 0.5f);
  fig.animator->Advance(0.25f);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Idle"));
}

TEST(AnimatorTransitions, ExitTimeOfALoopingStateWaitsForTheNextCycleWhenItsConditionComesLate) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddBool("Stop");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Walk", WalkClip());
  base.AddState("Stand");
  // Both parts are needed: Stop must be true in the very step in which the time crosses an exit
  // point. For a looping state those points repeat each cycle, at 0.5, 1.5, 2.5 and so on.
  base.AddTransition("Walk", "Stand").WhenTrue("Stop").AtExitTime(0.5f);
  fig.animator->SetController(Resolved(std::move(c)));

  // The entry step stays at 0, so four steps reach 0, 0.2, 0.4 and 0.6. The crossing of 0.5 is
  // lost because Stop was false at that moment.
  for (int i = 0; i < 4; ++i) fig.animator->Advance(0.2f);  // at 0.6: passed 0.5 unset
  fig.animator->SetBool("Stop", true);
  for (int i = 0; i < 4; ++i) fig.animator->Advance(0.2f);  // 0.8 .. 1.4
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Walk"));
  // The normalised time of a looping state is not wrapped, so seven moving steps of 0.2 read as
  // 1.4 and not as 0.4.
  EXPECT_NEAR(fig.animator->CurrentStateInfo().normalizedTime, 1.4f, 1e-5);
  fig.animator->Advance(0.2f);  // crosses 1.5
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Stand"));
}

TEST(AnimatorTransitions, AStateWithoutLengthIsAlwaysAtItsEndEvenWhenFlaggedToLoop) {
  for (const bool withPose : {false, true}) {
    SCOPED_TRACE(withPose ? "single pose" : "no clip");
    Scene scene;
    TwoBoneFigure fig(scene);
    AnimatorController c;
    AnimatorLayer& base = c.AddLayer("Base");
    auto pose = PoseClip("Pose", 10, 1, 0, 0);  // length 0: one still pose
    // Taken at its word, the loop flag would require the time to cross 0.5, and a time that never
    // moves crosses nothing, so the state would never be left. Having no length has to outrank the
    // flag.
    base.AddState("Wait", withPose ? pose : nullptr).loop = true;
    base.AddState("Go");
    base.AddTransition("Wait", "Go").AtExitTime(0.5f);
    fig.animator->SetController(Resolved(std::move(c)));
    // Read before any step: a state without length reports 1 from the start, so an exit time of
    // 0.5 is already behind it.
    EXPECT_FLOAT_EQ(fig.animator->CurrentStateInfo().normalizedTime, 1.0f);
    fig.animator->Advance(0.1f);
    EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Go"));
  }
}

TEST(AnimatorTransitions, ACrossFadeBlendsThePoseOverItsDurationAndThenEndsTheOldState) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddTrigger("Go");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("A", PoseClip("A", 0, 1, 0));
  base.AddState("B", PoseClip("B", 40, 2, 0));
  // The fade lasts 0.5 seconds and the steps are 0.125, a quarter of it and exact in binary. B's
  // weight is 0 in the step that starts the fade, then 0.25, 0.5, 0.75 and 1.
  base.AddTransition("A", "B").WhenTrigger("Go").Fade(0.5f);
  std::vector<HookCallRecord> log;
  base.FindState("A")->hooks.push_back(Recording(log));
  base.FindState("B")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));
  Animator& a = *fig.animator;

  a.Advance(0.125f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.0f);
  a.SetTrigger("Go");
  a.Advance(0.125f);  // the fade starts: nothing of B yet
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_TRUE(a.CurrentStateInfo().IsName("B")) << "during a fade, the state fading in";
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.0f);
  // A holds the hips at 1 and B at 2, so the height is 1 plus B's weight, as in 1 + 0.25 x (2 - 1)
  // = 1.25.
  const float expected[] = {1.25f, 1.5f, 1.75f};
  for (float y : expected) {
    a.Advance(0.125f);
    EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, y);
    EXPECT_TRUE(a.IsInTransition());
  }
  // At a weight of 0.75 the angle from 0 to 40 degrees is about 30. The tolerance is wide because
  // a rotation blend need not be exactly linear in the angle; once the fade is over the check
  // tightens to 1e-3.
  EXPECT_NEAR(SignedEuler(fig.hips->LocalRotation()).x, 30.0f, 0.5f) << "rotations blend too";
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter A", "enter B"})) << "A still contributes";
  size_t updatesOfA = 0;
  // The comparison yields a bool that adds 0 or 1. The five updates of A come from its entry step,
  // the step that starts the fade and the three blended steps.
  for (const HookCallRecord& r : log) updatesOfA += r.call == "update" && r.state == "A";
  EXPECT_EQ(updatesOfA, 5u) << "a state fading out still gets its updates";

  // The fourth step after the start completes 4 x 0.125 = 0.5 seconds. Only now does A receive its
  // exit, so code in an exit hook can count on the state no longer adding to the pose.
  a.Advance(0.125f);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 2.0f);
  EXPECT_NEAR(SignedEuler(fig.hips->LocalRotation()).x, 40.0f, 1e-3);
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter A", "enter B", "exit A"}));
}

TEST(AnimatorTransitions, ACutEndsTheOldStateAtOnceAndStartsTheNewOneAtItsOffset) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddTrigger("Go");
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("A", PoseClip("A", 0, 1, 0));
  base.AddState("Ramp", RampClip("Ramp", 2));
  // Without a Fade the transition is a cut. StartAt takes a normalised time, so 0.25 of the
  // two-second ramp is 0.5 seconds, which the ramp shows as a height of 0.5.
  base.AddTransition("A", "Ramp").WhenTrigger("Go").StartAt(0.25f);
  std::vector<HookCallRecord> log;
  base.FindState("A")->hooks.push_back(Recording(log));
  base.FindState("Ramp")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));

  fig.animator->Advance(0.1f);
  fig.animator->SetTrigger("Go");
  fig.animator->Advance(0.1f);
  EXPECT_FALSE(fig.animator->IsInTransition());
  // With a cut the old state exits before the new one enters. A cross-fade reverses that order,
  // since both states are then active together.
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter A", "exit A", "enter Ramp"}));
  // The entry step adds none of its 0.1 seconds, so the last record still shows the offset itself.
  EXPECT_FLOAT_EQ(log.back().normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 0.5f) << "sampled at a quarter of two seconds";
}

// ---- Play and CrossFade ----

TEST(AnimatorPlay, SwitchesAtOnceAtTheGivenNormalisedTime) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Walk", WalkClip());
  base.AddState("Hit", RampClip("Hit", 2));
  std::vector<HookCallRecord> log;
  base.FindState("Walk")->hooks.push_back(Recording(log));
  base.FindState("Hit")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));
  Animator& a = *fig.animator;
  a.Advance(0.1f);

  // The second argument is the layer and the third the normalised start time. What
  // CurrentStateInfo reports changes at once, while the hooks and the pose wait for the next
  // Advance.
  a.Play("Hit", 0, 0.5f);
  const StateInfo now = a.CurrentStateInfo();
  EXPECT_TRUE(now.IsName("Hit"));
  EXPECT_FLOAT_EQ(now.normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(now.length, 2.0f);
  EXPECT_FALSE(now.loop);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Walk"})) << "hooks hear of it in the next step";

  // This step delivers the pending exit and enter calls and leaves the new state's time at 0.5, so
  // the two-second ramp is sampled at one second.
  a.Advance(0.1f);
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Walk", "exit Walk", "enter Hit"}));
  EXPECT_FLOAT_EQ(log.back().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.0f) << "shown at its entry time in that step";
  // Now time does move: one second plus 0.5 gives a height of 1.5.
  a.Advance(0.5f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.5f);
}

TEST(AnimatorPlay, UnknownStatesAndLayersAreReportedOnceAndIgnored) {
  Scene scene;
  TwoBoneFigure fig(scene);
  LogCapture log;
  fig.animator->Play("Walk");  // no controller yet
  EXPECT_TRUE(log.Contains("Play: 'Figure' has no layer 0 (no controller set)"));

  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", WalkClip());
  fig.animator->SetController(Resolved(std::move(c)));
  // Dropping the earlier report lets the count below cover only the next three calls. The misspelt
  // state is asked for twice but logged once, and the missing layer adds the second record.
  log.Clear();
  fig.animator->Play("Wlak");
  fig.animator->Play("Wlak");
  fig.animator->Play("Walk", 3);
  EXPECT_TRUE(log.Contains("Play: no state 'Wlak' in layer 'Base' of 'Figure'"));
  EXPECT_TRUE(log.Contains("has no layer 3"));
  EXPECT_EQ(log.Records().size(), 2u);
  // The rejected calls left the default state playing, so a wrong name does not stop the figure.
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Walk"));
  EXPECT_TRUE(fig.animator->HasState("Walk"));
  EXPECT_FALSE(fig.animator->HasState("Wlak"));
}

TEST(AnimatorPlay, CrossFadeFromCodeBlendsLikeATransition) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("A", PoseClip("A", 0, 1, 0));
  base.AddState("B", PoseClip("B", 0, 3, 0));
  fig.animator->SetController(Resolved(std::move(c)));
  fig.animator->Advance(0.1f);
  // The step after this call enters B at weight 0. The next is 0.1 of 0.4 seconds into the fade,
  // so the height is 1 + 0.25 x (3 - 1) = 1.5.
  fig.animator->CrossFade("B", 0.4f);
  fig.animator->Advance(0.1f);  // B entered; the blend starts from A
  fig.animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.5f);
  // The new fade starts at the blended height of 1.5, not at B's own 3, so the figure does not
  // jump. Over 0.2 seconds the weight of A goes 0, 0.5, 1 and the height 1.5, 1.25, 1.
  fig.animator->CrossFade("A", 0.2f);  // interrupted: blends on from the pose shown now
  fig.animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.5f);
  fig.animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.25f);
  fig.animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 1.0f);
  EXPECT_FALSE(fig.animator->IsInTransition());
}

// ---- state hooks ----

TEST(AnimatorHooks, ReceiveNormalisedTimeAndLengthThatGrowPastOneWhileLooping) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  auto walk = WalkClip();
  // At two seconds per cycle a step of 0.5 seconds advances the normalised time by 0.25, which
  // keeps seconds and normalised time from being mistaken for each other.
  walk->length = 2;  // two-second loop
  base.AddState("Walk", walk);
  base.AddState("Hit", RampClip("Hit", 0.5f));
  std::vector<HookCallRecord> log;
  base.FindState("Walk")->hooks.push_back(Recording(log));
  base.FindState("Hit")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));

  // Eleven steps log one enter and eleven updates, twelve records in all. The entry step logs both
  // its enter and an update at 0, which is why record i is expected at 0.25 x (i - 1), up to 2.5
  // for the last.
  for (int i = 0; i < 11; ++i) fig.animator->Advance(0.5f);  // 0 .. 5 s
  ASSERT_EQ(log.size(), 12u);
  EXPECT_EQ(log[0].call, "enter");
  EXPECT_FLOAT_EQ(log[0].normalizedTime, 0.0f);
  for (size_t i = 1; i < log.size(); ++i) {
    EXPECT_EQ(log[i].call, "update");
    EXPECT_FLOAT_EQ(log[i].normalizedTime, 0.25f * static_cast<float>(i - 1)) << i;
    EXPECT_FLOAT_EQ(log[i].length, 2.0f);
    EXPECT_EQ(log[i].layer, 0);
  }
  EXPECT_FLOAT_EQ(log.back().normalizedTime, 2.5f);

  log.clear();
  fig.animator->Play("Hit");
  // Hit lasts 0.5 seconds, so each step of 0.25 is half of it. The updates read 0 on entry, then
  // 0.5 and 1, and the fourth is held at 1, though updates keep coming after the end.
  for (int i = 0; i < 4; ++i) fig.animator->Advance(0.25f);
  std::vector<float> times;
  for (const HookCallRecord& r : log)
    if (r.state == "Hit" && r.call == "update") times.push_back(r.normalizedTime);
  EXPECT_EQ(times, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.0f})) << "a one-shot state holds at 1";
  // Walk's exit heads the log because the switch is handled before Hit is entered. It reports 2.5,
  // so no time was added to Walk in that step.
  EXPECT_EQ(log.front().call + " " + log.front().state, "exit Walk");
  EXPECT_FLOAT_EQ(log.front().normalizedTime, 2.5f) << "exit reports where the state was left";
}

TEST(AnimatorHooks, AHookThatPlaysAnotherStateIsHonouredInTheSameStep) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Intro");
  base.AddState("Main", PoseClip("Main", 0, 2, 0));
  std::vector<HookCallRecord> log;
  // Play is called while Intro's own enter call is still running. Intro still gets its exit, and
  // Main is entered before the same Advance returns.
  base.FindState("Intro")->hooks.push_back(
      Recording(log, [](Animator& a, const HookCallRecord& r) { if (r.call == "enter") a.Play("Main"); }));
  base.FindState("Main")->hooks.push_back(Recording(log));
  fig.animator->SetController(Resolved(std::move(c)));
  fig.animator->Advance(0.1f);
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Intro", "exit Intro", "enter Main"}));
  // Intro has no clip, so a height of 2 shows that Main's pose was applied in this step and not a
  // step later.
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 2.0f);
}

TEST(AnimatorHooks, HooksThatKeepSwitchingStatesAreStoppedAndReported) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Ping");
  base.AddState("Pong");
  std::vector<HookCallRecord> log;
  // Builds a callback that, on entering its state, plays the other one. The name is captured by
  // value because the callback outlives this call.
  auto bounce = [](std::string to) {
    return [to](Animator& a, const HookCallRecord& r) { if (r.call == "enter") a.Play(to); };
  };
  base.FindState("Ping")->hooks.push_back(Recording(log, bounce("Pong")));
  base.FindState("Pong")->hooks.push_back(Recording(log, bounce("Ping")));
  fig.animator->SetController(Resolved(std::move(c)));
  LogCapture capture;
  // Each enter asks for another switch, so without a limit within the step this call would never
  // return.
  fig.animator->Advance(0.1f);
  EXPECT_TRUE(capture.Contains("keep switching states"));
  const size_t first = log.size();
  // A loose ceiling rather than the limit itself: it shows that the switching was cut off without
  // tying the test to an exact number of calls.
  EXPECT_LT(first, 40u);
  fig.animator->Advance(0.1f);
  EXPECT_GT(log.size(), first) << "the rest waits for the next step";
}

TEST(AnimatorHooks, EachAnimatorGetsItsOwnHookInstances) {
  // The count lives in the hook instance and is copied into a parameter of the animator being
  // updated, so the test can read it without access to the instance.
  struct Counter : StateHook {
    int updates = 0;
    void OnStateUpdate(Animator& a, const StateInfo&, int) override {
      ++updates;
      a.SetInt("Updates", updates);
    }
  };
  AnimatorController c;
  c.AddInt("Updates");
  c.AddLayer("Base").AddState("Idle").AddHook<Counter>("Counter");
  // Both figures play the same controller object. AddHook names a hook type, and each animator
  // must get its own instance of it.
  const auto shared = Resolved(std::move(c));
  Scene scene;
  TwoBoneFigure one(scene, "One"), two(scene, "Two");
  one.animator->SetController(shared);
  two.animator->SetController(shared);
  for (int i = 0; i < 3; ++i) one.animator->Advance(0.1f);
  two.animator->Advance(0.1f);
  EXPECT_EQ(one.animator->GetInt("Updates"), 3);
  // With one counter shared between the figures, Two would read 4 here, its own update on top of
  // the three from One.
  EXPECT_EQ(two.animator->GetInt("Updates"), 1);
}

// ---- clip events ----

TEST(AnimatorEvents, CallTheNamedOperationWithItsArgumentsOncePerLoopCycle) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto* events = fig.root->AddComponent<EventLog>();
  auto walk = WalkClip();
  // The events are added out of time order on purpose. The expected sequence starts with the event
  // at 0, so they fire by time and not in the order they were added.
  walk->AddEvent(0.5f, "Footstep", 0.75f, 1, "right");
  walk->AddEvent(0.0f, "Footstep", 0.25f, 0, "left");
  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", walk);
  fig.animator->SetController(Resolved(std::move(c)));

  // The first step enters Walk and fires the event at 0; the other eight cover two seconds. The
  // events then come at 0, 0.5, 1, 1.5 and 2, giving 0, 1, 0, 1, 0.
  for (int i = 0; i < 9; ++i) fig.animator->Advance(0.25f);  // 0 .. 2 s
  EXPECT_EQ(events->Ints(), (std::vector<int>{0, 1, 0, 1, 0}));
  ASSERT_FALSE(events->entries.empty());
  EXPECT_EQ(events->entries[1].name, "Footstep");
  EXPECT_FLOAT_EQ(events->entries[1].f, 0.75f);
  EXPECT_EQ(events->entries[1].s, "right");

  events->entries.clear();
  // The event at 2 has already fired and is not repeated. This step passes 2.5, 3 and 3.5, so it
  // gives 1, 0, 1 and includes the event it lands on.
  fig.animator->Advance(1.5f);  // a long frame: 2 .. 3.5 s, nothing skipped
  EXPECT_EQ(events->Ints(), (std::vector<int>{1, 0, 1}));
}

TEST(AnimatorEvents, ReachEveryComponentOfTheNodeThatAnswersAndReportOnlyWhenNoneDoes) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto* other = fig.root->AddComponent<EventLog>();
  other->handles = "Hit";
  auto* first = fig.root->AddComponent<EventLog>();
  first->handles = "Footstep";
  auto* second = fig.root->AddComponent<EventLog>();
  second->handles = "Footstep";
  // Neither this component nor the one on the hips narrows handles, and such an EventLog accepts
  // events in the test above. Being disabled or on another node is therefore what keeps them
  // silent, and also what leaves 'Missing' unanswered.
  auto* disabled = fig.root->AddComponent<EventLog>();
  disabled->SetEnabled(false);
  auto* child = fig.hips->AddComponent<EventLog>();
  auto clip = PoseClip("Step", 0, 1, 0, 1, false);
  clip->AddEvent(0.5f, "Footstep").AddEvent(0.6f, "Missing");
  AnimatorController c;
  c.AddLayer("Base").AddState("Step", clip);
  fig.animator->SetController(Resolved(std::move(c)));

  LogCapture log;
  // A step of zero length enters the state, so the whole second of the next step is spent moving
  // past 0.5 and 0.6.
  fig.animator->Advance(0.0f);
  fig.animator->Advance(1.0f);
  EXPECT_EQ(first->entries.size(), 1u);
  EXPECT_EQ(second->entries.size(), 1u);
  EXPECT_TRUE(other->entries.empty());
  EXPECT_TRUE(disabled->entries.empty());
  EXPECT_TRUE(child->entries.empty()) << "only the animator's own node";
  EXPECT_TRUE(log.Contains("clip 'Step': no component on 'Figure' handles the event 'Missing'"));
  // One component that answers is enough, even though the EventLog set to handle "Hit" turned the
  // event down.
  EXPECT_FALSE(log.Contains("'Footstep'"));
}

TEST(AnimatorEvents, AStateFadingOutIsSilentAndAZeroWeightLayerFiresNothing) {
  Scene scene;
  TwoBoneFigure fig(scene);
  auto* events = fig.root->AddComponent<EventLog>();
  auto a = PoseClip("A", 0, 1, 0);
  // The int argument tells the three clips apart in the log: 1 for A, 2 for B and 3 for the upper
  // layer.
  a->AddEvent(0.5f, "Step", 0, 1);
  auto b = PoseClip("B", 0, 1, 0);
  b->AddEvent(0.5f, "Step", 0, 2);
  auto upper = PoseClip("Upper", 0, 1, 0);
  upper->AddEvent(0.5f, "Step", 0, 3);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("A", a);
  base.AddState("B", b);
  c.AddLayer("Upper", 0).AddState("Wave", upper);
  fig.animator->SetController(Resolved(std::move(c)));

  fig.animator->Advance(0.25f);  // A at 0
  fig.animator->CrossFade("B", 1.0f);
  fig.animator->Advance(0.25f);  // B entered: nothing moves on an entry step
  fig.animator->Advance(0.5f);   // A (fading out) and B both reach 0.5
  EXPECT_EQ(events->Ints(), (std::vector<int>{2}));
  // Until now the upper layer had weight 0, so its 3 is missing from the list. Raised to 1 it
  // fires in the next step, after the base layer's 2.
  fig.animator->SetLayerWeight(1, 1);
  fig.animator->Advance(1.0f);  // B and Wave cross 1.5
  EXPECT_EQ(events->Ints(), (std::vector<int>{2, 2, 3}));
}

TEST(AnimatorEvents, AnEventThatDestroysOrDeactivatesTheFigureEndsTheStep) {
  for (const bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroy" : "deactivate");
    Scene scene;
    TwoBoneFigure fig(scene);
    auto* events = fig.root->AddComponent<EventLog>();
    events->onEvent = [&](const EventLog::Entry& e) {
      // Both events fall within the single long step. The first removes or deactivates the figure,
      // and the second would add a 2 to the log if the step carried on.
      if (e.i != 1) return;
      if (destroy)
        scene.Destroy(fig.root);
      else
        fig.root->SetActive(false);
    };
    auto clip = PoseClip("Die", 0, 1, 0, 1, false);
    clip->AddEvent(0.2f, "E", 0, 1).AddEvent(0.4f, "E", 0, 2);
    AnimatorController c;
    c.AddLayer("Base").AddState("Die", clip);
    fig.animator->SetController(Resolved(std::move(c)));
    fig.animator->Advance(0);
    fig.animator->Advance(1.0f);
    // The log has to be read before the frames below, because in the destroy case they free the
    // figure together with the EventLog this pointer refers to.
    EXPECT_EQ(events->Ints(), (std::vector<int>{1}));
    scene.Frame(0.1f);  // frees the destroyed figure; no step reaches it
    scene.Frame(0.1f);
  }
}

// ---- speed ----

TEST(AnimatorSpeed, StateSpeedSpeedParameterAndAnimatorSpeedMultiply) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddFloat("Pace", 0.5f).AddInt("Gear", 3);
  AnimatorLayer& base = c.AddLayer("Base");
  // A ramp of ten seconds makes one second of playback 0.1 of normalised time, so the combined
  // speed can be read straight off the result.
  AnimatorState& run = base.AddState("Run", RampClip("Run", 10));
  run.speed = 2;
  run.speedParameter = "Pace";
  AnimatorState& geared = base.AddState("Geared", RampClip("Geared", 10));
  geared.speedParameter = "Gear";
  fig.animator->SetController(Resolved(std::move(c)));
  Animator& a = *fig.animator;

  a.Advance(0.1f);
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(a.CurrentStateInfo().normalizedTime, 0.1f) << "2 x 0.5 = real time";
  // The speed is now 2 x 1.5 = 3, so one second adds 0.3 to the 0.1 reached before. A change of
  // the parameter affects only the steps that follow.
  a.SetFloat("Pace", 1.5f);
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(a.CurrentStateInfo().normalizedTime, 0.4f);
  a.SetSpeed(0);
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(a.CurrentStateInfo().normalizedTime, 0.4f) << "paused";
  // The animator's speed multiplies every state, so it has to go back to 1 or Geared would stand
  // still as well. Geared then covers 3 of its 10 seconds in one second.
  a.SetSpeed(1);
  a.Play("Geared");
  a.Advance(0.1f);
  a.Advance(1.0f);
  EXPECT_FLOAT_EQ(a.CurrentStateInfo().normalizedTime, 0.3f) << "an int parameter multiplies too";
}

TEST(AnimatorStates, AStatesLoopFlagOverridesItsClips) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  AnimatorLayer& base = c.AddLayer("Base");
  base.AddState("Once", WalkClip()).loop = false;  // the clip loops
  // The two states below share this clip but loop differently, so the flag belongs to the state
  // and leaves the clip alone. AsClip sets no flag and follows the clip.
  auto oneShot = RampClip("Ramp", 1);
  base.AddState("Again", oneShot).loop = true;  // the clip does not
  base.AddState("AsClip", oneShot);
  fig.animator->SetController(Resolved(std::move(c)));
  struct Case {
    const char* state;
    bool loop;
    float normalizedAfterTwoSeconds;
  };
  for (const Case& k : {Case{"Once", false, 1.0f}, Case{"Again", true, 2.0f}, Case{"AsClip", false, 1.0f}}) {
    fig.animator->Play(k.state);
    fig.animator->Advance(0);
    // Two seconds on a one-second clip tell the cases apart: a looping state reads 2, unwrapped,
    // and a one-shot is held at 1.
    fig.animator->Advance(2);
    EXPECT_EQ(fig.animator->CurrentStateInfo().loop, k.loop) << k.state;
    EXPECT_FLOAT_EQ(fig.animator->CurrentStateInfo().normalizedTime, k.normalizedAfterTwoSeconds) << k.state;
  }
}

// ---- layers ----

TEST(AnimatorLayers, AnUpperLayerOverridesTheBaseByItsWeight) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController c;
  c.AddLayer("Base").AddState("Stand", PoseClip("Stand", 0, 1, 0));
  c.AddLayer("Arms", 0.5f).AddState("Raise", PoseClip("Raise", 0, 3, 0));
  fig.animator->SetController(Resolved(std::move(c)));
  Animator& a = *fig.animator;
  EXPECT_EQ(a.LayerCount(), 2);
  EXPECT_EQ(a.LayerIndex("Arms"), 1);
  EXPECT_EQ(a.LayerIndex("Legs"), -1);

  struct Case {
    float set, expectWeight, expectHeight;
  };
  // The base holds the hips at 1 and the upper layer at 3, so the height is 1 + weight x 2, or 2
  // at a weight of 0.5. Weights outside 0 to 1 are clamped: 7 acts as 1 and -1 as 0.
  const Case cases[] = {{0.5f, 0.5f, 2.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 3.0f}, {7.0f, 1.0f, 3.0f},
                        {-1.0f, 0.0f, 1.0f}};
  for (const Case& k : cases) {
    a.SetLayerWeight(1, k.set);
    // The pose is built up from the base again in each step. Otherwise a weight of 0 would keep
    // the height left by the row before instead of returning to 1.
    a.Advance(0.1f);
    EXPECT_FLOAT_EQ(a.LayerWeight(1), k.expectWeight) << k.set;
    EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, k.expectHeight) << k.set;
  }
  EXPECT_TRUE(a.CurrentStateInfo(1).IsName("Raise"));
  // There is no layer 2. The query answers with a StateInfo whose name is empty, so callers can
  // test for that.
  EXPECT_TRUE(a.CurrentStateInfo(2).name.empty());
}

TEST(AnimatorController, SwappingTheControllerStartsItsDefaultState) {
  Scene scene;
  TwoBoneFigure fig(scene);
  AnimatorController one;
  one.AddLayer("Base").AddState("Walk", WalkClip());
  AnimatorController two;
  AnimatorLayer& base = two.AddLayer("Base");
  base.AddState("Sit", PoseClip("Sit", 0, 0.5f, 0));
  base.AddState("Dance", PoseClip("Dance", 0, 2, 0));
  // Without this the first state added would be the default, as in the other tests. Dance is added
  // second, so seeing it proves that the name was used.
  base.defaultState = "Dance";
  fig.animator->SetController(Resolved(std::move(one)));
  fig.animator->Advance(0.3f);
  fig.animator->SetController(Resolved(std::move(two)));
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Dance"));
  fig.animator->Advance(0.1f);
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 2.0f);

  // Clearing the controller leaves no layers, and a later Advance or query must cope with that.
  fig.animator->SetController(nullptr);
  fig.animator->Advance(0.1f);  // nothing to play; nothing breaks
  EXPECT_EQ(fig.animator->LayerCount(), 0);
  EXPECT_TRUE(fig.animator->CurrentStateInfo().name.empty());
}

TEST(AnimatorController, AControllerSetFromAHookTakesOverAfterTheStep) {
  Scene scene;
  TwoBoneFigure fig(scene);
  std::vector<HookCallRecord> log;
  AnimatorController two;
  two.AddLayer("Base").AddState("Dance", PoseClip("Dance", 0, 2, 0)).hooks.push_back(Recording(log));
  const auto next = Resolved(std::move(two));
  AnimatorController one;
  AnimatorLayer& base = one.AddLayer("Base");
  base.AddState("Intro", PoseClip("Intro", 0, 1, 0))
      .hooks.push_back(Recording(log, [next](Animator& a, const HookCallRecord& r) {
        if (r.call == "enter") a.SetController(next);
      }));
  base.AddState("Other");
  fig.animator->SetController(Resolved(std::move(one)));

  fig.animator->Advance(0.1f);
  EXPECT_EQ(fig.animator->Controller(), next.get());
  EXPECT_TRUE(fig.animator->CurrentStateInfo().IsName("Dance"));
  // Dance is already current but has not been entered: its enter call and pose come with the next
  // Advance. Hooks that clean up on exit cannot rely on being called when the controller changes.
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Intro"})) << "the old states get no exit calls";
  fig.animator->Advance(0.1f);
  EXPECT_EQ(EnterExits(log), (std::vector<std::string>{"enter Intro", "enter Dance"}));
  EXPECT_FLOAT_EQ(fig.hips->LocalPosition().y, 2.0f);
}

}  // namespace
}  // namespace platform
