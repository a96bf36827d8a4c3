// Every state of every rig plays a real clip that moves the joints, and the
// parameters carry each figure to the state its game code expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/figures/figure.h"
#include "heroine/orlenna_stage_extension.h"
#include "track/security_gates.h"
#include "figure_test_support.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/state_hook.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"

using namespace content;
using content::testing::ALL_RIGS;
using content::testing::FRAME;
using content::testing::LookFor;
using content::testing::RigName;
using content::testing::Step;
using platform::Animator;
using platform::Scene;

namespace {

namespace fs = figure_state;
namespace fp = figure_param;

// Largest angle (degrees) any joint turns away from its pose at `from`.
float LargestTurn(const std::array<platform::Quat, JOINT_COUNT>& from, const FigureParts& parts) {
  float most = 0;
  // Local rotations are compared, so a joint merely carried along by its turning parent adds
  // nothing. The result is the largest single joint's angle, not a sum.
  for (int j = 0; j < JOINT_COUNT; ++j) most = std::max(most, platform::Angle(from[j], parts.joints[j]->LocalRotation()));
  return most;
}

// Copies the rotations in joint order, so the result stays fixed while the scene runs on and can
// serve as the `from` of LargestTurn.
std::array<platform::Quat, JOINT_COUNT> PoseOf(const FigureParts& parts) {
  std::array<platform::Quat, JOINT_COUNT> pose;
  for (int j = 0; j < JOINT_COUNT; ++j) pose[j] = parts.joints[j]->LocalRotation();
  return pose;
}

// Returns a copy, so the name stays good after the animator has moved to another state.
std::string Current(const Animator& a) { return std::string(a.CurrentStateInfo().name); }

// A figure alone in a scene of its own, so stepping one leaves any other where it was. The scene
// is declared before the parts because they point into it: it is built first and destroyed last.
struct Figure {
  Scene scene;
  FigureParts parts;
  explicit Figure(FigureRig rig, FigureLook look) { BuildFigure(scene, nullptr, look, rig, &parts); }
  explicit Figure(FigureRig rig) : Figure(rig, LookFor(rig)) {}
  Animator& A() { return *parts.animator; }
};

}  // namespace

TEST(FigureRigs, HoldTheStatesGameCodeNames) {
  const std::vector<std::pair<FigureRig, std::vector<std::string_view>>> expected = {
      {FigureRig::Heroine,
       {fs::Idle, fs::Walk0, fs::Run, fs::Walk1, fs::Walk2, fs::MagicPose, fs::HitStop, fs::Cry, fs::FinalDance, fs::Sit,
        fs::SitToStand, fs::WearShoe, fs::WearShoe2, fs::Kiss, fs::Climb}},
      {FigureRig::Guard, {fs::Idle0, fs::Idle1, fs::Idle2, fs::Angry, fs::StepLeft, fs::StepRight}},
      {FigureRig::Prince, {fs::Knee, fs::Kiss, fs::Stand}},
      {FigureRig::Dancer, {fs::Dance, fs::Clap}},
      {FigureRig::SandboxWalker, {fs::Idle, fs::Run}},
  };
  // The lists are a minimum: a rig may hold further states, such as the guards' "Blocking",
  // without failing here.
  for (const auto& [rig, states] : expected) {
    const auto controller = RigController(rig);
    ASSERT_TRUE(controller->IsResolved()) << RigName(rig);
    for (std::string_view s : states) EXPECT_GE(controller->layers[0].StateIndex(s), 0) << RigName(rig) << " " << s;
  }
  const auto heroine = RigController(FigureRig::Heroine);
  EXPECT_GE(heroine->ParameterIndex(fp::WalkId), 0);
  EXPECT_EQ(heroine->parameters[heroine->ParameterIndex(fp::WalkId)].type, platform::ParameterType::Int);
  for (std::string_view b : {fp::StopWalk, fp::WalkToCry, fp::WalkToDance, fp::BackToWalk, fp::StopClimb}) {
    // Stops the test when a name is missing, because the next line uses the index to reach into
    // the parameters.
    ASSERT_GE(heroine->ParameterIndex(b), 0) << b;
    EXPECT_EQ(heroine->parameters[heroine->ParameterIndex(b)].type, platform::ParameterType::Bool) << b;
  }
  // The type matters as much as the name, since the tests below set this one with SetFloat, walkID
  // with SetInt and the switches with SetBool.
  EXPECT_EQ(heroine->parameters[heroine->ParameterIndex(fp::ClimbSpeed)].type, platform::ParameterType::Float);
  const auto guard = RigController(FigureRig::Guard);
  ASSERT_GE(guard->ParameterIndex(fp::IdleVal), 0);
  EXPECT_EQ(guard->parameters[guard->ParameterIndex(fp::IdleVal)].type, platform::ParameterType::Int);
  const auto walker = RigController(FigureRig::SandboxWalker);
  EXPECT_GE(walker->ParameterIndex(fp::Running), 0);
}

TEST(FigureRigs, SharedControllerPerRig) {
  // Two calls in a row must give the same controller, and two figures built apart must share it as
  // well.
  for (FigureRig rig : ALL_RIGS) EXPECT_EQ(RigController(rig), RigController(rig)) << RigName(rig);
  Figure a(FigureRig::Guard), b(FigureRig::Guard);
  EXPECT_EQ(a.A().Controller(), b.A().Controller());
}

// Every state: a clip of positive length whose tracks all find their node,
// and which visibly moves the figure while it plays.
TEST(FigureRigs, EveryStatePlaysAClipThatMovesTheJoints) {
  for (FigureRig rig : ALL_RIGS) {
    for (const std::string& state : RigStateNames(rig)) {
      SCOPED_TRACE(std::string(RigName(rig)) + " " + state);
      const auto controller = RigController(rig);
      const platform::AnimatorState* s = controller->layers[0].FindState(state);
      ASSERT_NE(s, nullptr);
      ASSERT_NE(s->clip, nullptr);
      EXPECT_GT(s->clip->Length(), 0.2f);

      // Capture starts before the figure is built, so complaints raised while building it or in
      // its first frame are caught too.
      platform::LogCapture log;
      Figure f(rig);
      f.A().Play(state);
      // One frame puts the figure into the clip's pose before the start is noted. Without it the
      // jump from the built pose into the clip would count as movement, and a clip that stands
      // still could pass.
      f.scene.Frame(FRAME);
      const auto start = PoseOf(f.parts);
      float most = 0;
      // Samples every 0.05 s over the clip's length and keeps the largest turn. Comparing the last
      // pose alone would miss the movement of a loop, which ends about where it began.
      for (float t = 0; t < s->clip->Length(); t += 0.05f) {
        f.scene.Frame(0.05f);
        most = std::max(most, LargestTurn(start, f.parts));
      }
      EXPECT_GT(most, 4.0f) << "joints barely move";
      // No missing paths or other complaints; the prince's shoe event is for
      // the finale's listener, which this bare figure lacks.
      for (const auto& r : log.Records())
        if (r.message.find("ShoeWeared") == std::string::npos) ADD_FAILURE() << r.tag << ": " << r.message;
    }
  }
}

// The walk follows the look stage: after a stumble and after the magic pose
// the heroine goes back to the walk of "walkID".
TEST(HeroineRig, WalkIdPicksTheWalkAfterAStumble) {
  // Indexed by stage, and the names do not run in step with it: stage 1 takes Run, stage 2 Walk1
  // and stage 3 Walk2.
  const std::string_view walks[] = {fs::Walk0, fs::Run, fs::Walk1, fs::Walk2};
  for (int stage = 0; stage < 4; ++stage) {
    Figure f(FigureRig::Heroine, HeroineLook(stage));
    f.A().SetInt(fp::WalkId, stage);
    f.A().Play(fs::HitStop);
    Step(f.scene, 1.3f);
    EXPECT_EQ(Current(f.A()), walks[stage]) << stage;
  }
}

// Covers both sides of the switch. With it off the pose must still hold after 2.5 s; with it on,
// set before the pose is played again, 2 s must be enough to reach the walk. That walk is Walk1,
// because walkID is 2.
TEST(HeroineRig, MagicPoseHoldsUntilBackToWalk) {
  Figure f(FigureRig::Heroine);
  f.A().SetInt(fp::WalkId, 2);
  f.A().SetBool(fp::BackToWalk, false);
  f.A().Play(fs::MagicPose);
  Step(f.scene, 2.5f);
  EXPECT_EQ(Current(f.A()), fs::MagicPose);  // the transformation is still running
  f.A().SetBool(fp::BackToWalk, true);
  f.A().Play(fs::MagicPose);
  Step(f.scene, 2.0f);
  EXPECT_EQ(Current(f.A()), fs::Walk1);
}

TEST(HeroineRig, BoolsLeaveTheWalks) {
  struct Case {
    std::string_view parameter;
    bool value;
    std::string_view expected;
  };
  // StopClimb works the other way round from the rest: false starts the climb. A new figure must
  // therefore come with it true, or the check that a walk holds by itself would find her climbing.
  const Case cases[] = {
      {fp::StopWalk, true, fs::Idle},
      {fp::WalkToCry, true, fs::Cry},
      {fp::WalkToDance, true, fs::FinalDance},
      {fp::StopClimb, false, fs::Climb},
  };
  for (std::string_view walk : {fs::Walk0, fs::Run, fs::Walk1, fs::Walk2}) {
    for (const Case& c : cases) {
      // A new figure for every pair of walk and switch, so no switch set for one case leaks into
      // the next.
      Figure f(FigureRig::Heroine);
      f.A().Play(walk);
      Step(f.scene, 0.3f);
      EXPECT_EQ(Current(f.A()), walk) << "a walk holds by itself";
      f.A().SetBool(c.parameter, c.value);
      Step(f.scene, 0.5f);
      EXPECT_EQ(Current(f.A()), c.expected) << walk << " " << c.parameter;
    }
  }
}

TEST(HeroineRig, ClimbRunsAtClimbSpeedAndLetsGoOnStopClimb) {
  Figure f(FigureRig::Heroine, HeroineLook(3));
  f.A().SetInt(fp::WalkId, 3);
  f.A().SetFloat(fp::ClimbSpeed, 2.0f);
  f.A().Play(fs::Walk2);
  f.A().SetBool(fp::StopClimb, false);
  Step(f.scene, 0.05f);
  ASSERT_EQ(Current(f.A()), fs::Climb);
  // Read once the climb is the current state, since the time belongs to whichever state is
  // current. The first 0.05 s can add at most 0.07 of a cycle, so with the 0.73 to come the climb
  // stays inside its first cycle and the difference is not upset by a wrap.
  const float before = f.A().CurrentStateInfo().normalizedTime;
  Step(f.scene, 0.5f);
  // At speed 2 a cycle of 1.367 s takes 0.68 s: half a second is ~0.73 cycles.
  EXPECT_NEAR(f.A().CurrentStateInfo().normalizedTime - before, 0.5f * 2.0f / 1.367f, 0.05f);
  // Letting go leads back to the walk of walkID, so the 3 set at the start is what makes Walk2 the
  // right answer.
  f.A().SetBool(fp::StopClimb, true);
  Step(f.scene, 0.5f);
  EXPECT_EQ(Current(f.A()), fs::Walk2);
}

// The same 1.6 s from sitting to standing is run with the dance switch off and on. Off, walkID 2
// leads to Walk1; on, the dance wins over the walk.
TEST(HeroineRig, StandingUpLeadsToTheWalkOrTheDance) {
  for (bool dance : {false, true}) {
    Figure f(FigureRig::Heroine);
    f.A().SetInt(fp::WalkId, 2);
    f.A().SetBool(fp::WalkToDance, dance);
    f.A().Play(fs::SitToStand);
    Step(f.scene, 1.6f);
    EXPECT_EQ(Current(f.A()), dance ? fs::FinalDance : fs::Walk1);
  }
}

TEST(HeroineRig, ScriptedMomentsSettle) {
  struct Case {
    std::string_view played;
    float seconds;
    std::string_view expected;
  };
  // Where the expected state is the one played, the moment must hold until the game moves her on.
  // The other two, WearShoe2 and Kiss, must find their own way to Idle within the time given.
  const Case cases[] = {
      {fs::Sit, 4.0f, fs::Sit},             // seated for the whole ride
      {fs::WearShoe, 4.0f, fs::WearShoe},   // holds the foot out while the shoe flies
      {fs::WearShoe2, 2.5f, fs::Idle},
      {fs::Kiss, 3.0f, fs::Idle},
      {fs::Cry, 4.0f, fs::Cry},
      {fs::FinalDance, 7.0f, fs::FinalDance},
  };
  for (const Case& c : cases) {
    Figure f(FigureRig::Heroine);
    f.A().Play(c.played);
    Step(f.scene, c.seconds);
    EXPECT_EQ(Current(f.A()), c.expected) << c.played;
  }
}

// The guards start in whichever idle the post picked and settle into the
// mood "idleVal" names; stepping in ends planted in front of her.
TEST(GuardRig, IdleValChoosesTheMood) {
  // The place in this list is the value of idleVal that asks for the mood, so Angry is 3. All
  // sixteen pairs of start and value are tried, including those where the guard is already in the
  // right mood and must stay there.
  const std::string_view moods[] = {fs::Idle0, fs::Idle1, fs::Idle2, fs::Angry};
  for (int start = 0; start < 4; ++start) {
    for (int val = 0; val < 4; ++val) {
      Figure f(FigureRig::Guard);
      f.A().Play(moods[start], 0, 0.5f);
      f.A().SetInt(fp::IdleVal, val);
      Step(f.scene, 4.5f);
      EXPECT_EQ(Current(f.A()), moods[val]) << "from " << moods[start] << " with idleVal " << val;
    }
  }
  for (std::string_view step : {fs::StepLeft, fs::StepRight}) {
    Figure f(FigureRig::Guard);
    f.A().Play(step);
    // Two looks at one step: after 0.5 s it is still playing, and after 1.5 s in all it has given
    // way to the block.
    Step(f.scene, 0.5f);
    EXPECT_EQ(Current(f.A()), step);
    Step(f.scene, 1.0f);
    EXPECT_EQ(Current(f.A()), "Blocking");
  }
}

TEST(GuardRig, StepsGoToOppositeSides) {
  Figure left(FigureRig::Guard), right(FigureRig::Guard);
  left.A().Play(fs::StepLeft);
  right.A().Play(fs::StepRight);
  Step(left.scene, 0.5f);
  Step(right.scene, 0.5f);
  // DeltaAngle makes the lean signed, so an Euler angle of 350 counts as -10. Read raw, leans to
  // both sides could come out positive and the product would not tell them apart. A guard who does
  // not lean at all fails too, as the product is then zero.
  const float l = platform::DeltaAngle(0, left.parts.joints[0]->LocalEulerAngles().z);
  const float r = platform::DeltaAngle(0, right.parts.joints[0]->LocalEulerAngles().z);
  EXPECT_LT(l * r, 0.0f) << "the lean mirrors between the two steps";
}

TEST(PrinceRig, KneelSendsTheShoeAndStandReturnsToIdle) {
  // Counts the shoe events that reach the prince's root. It returns true for that one event and
  // false for others, so it does not claim what it does not handle.
  struct Listener : platform::Component {
    int shoes = 0;

   protected:
    bool OnAnimationEvent(std::string_view name, float, int, std::string_view) override {
      if (name != "ShoeWeared") return false;
      ++shoes;
      return true;
    }
  };
  Figure f(FigureRig::Prince);
  auto* listener = f.parts.root->AddComponent<Listener>();
  f.A().Play(fs::Knee);
  Step(f.scene, 3.0f);
  // Exactly one event in 3 s: staying down on the knee must not send the shoe a second time.
  EXPECT_EQ(listener->shoes, 1);
  EXPECT_EQ(Current(f.A()), fs::Knee);  // stays down on one knee
  f.A().Play(fs::Stand);
  Step(f.scene, 1.8f);
  EXPECT_EQ(Current(f.A()), fs::Idle);
  f.A().Play(fs::Kiss);
  Step(f.scene, 2.6f);
  EXPECT_EQ(Current(f.A()), fs::Idle);
}

TEST(DancerAndWalkerRigs, DanceClapAndRun) {
  Figure d(FigureRig::Dancer);
  // Nothing is played first, so this checks the state a dancer starts in; the walker below is
  // checked the same way.
  Step(d.scene, 0.1f);
  EXPECT_EQ(Current(d.A()), fs::Dance);
  d.A().Play(fs::Clap);
  Step(d.scene, 2.0f);
  EXPECT_EQ(Current(d.A()), fs::Clap);

  Figure w(FigureRig::SandboxWalker);
  Step(w.scene, 0.1f);
  EXPECT_EQ(Current(w.A()), fs::Idle);
  w.A().SetBool(fp::Running, true);
  Step(w.scene, 0.3f);
  EXPECT_EQ(Current(w.A()), fs::Run);
  w.A().SetBool(fp::Running, false);
  Step(w.scene, 0.4f);
  EXPECT_EQ(Current(w.A()), fs::Idle);
}

// Hooks the game registers are put on their states; without them the rigs
// still resolve cleanly.
TEST(FigureRigs, RegisteredHooksAreAttached) {
  // Left empty because the hooks' names are compared and nothing they do is.
  struct Probe : platform::StateHook {};
  // Asks for the controller anew on each call, so it sees hooks registered or removed since the
  // last one. A controller kept from before might not show them.
  auto hooksOf = [](FigureRig rig, std::string_view state) {
    std::vector<std::string> names;
    for (const auto& h : RigController(rig)->layers[0].FindState(state)->hooks) names.push_back(h.name);
    return names;
  };
  // Relies on no hook of this name being registered yet in the process.
  EXPECT_TRUE(hooksOf(FigureRig::Heroine, fs::HitStop).empty());
  platform::StateHooks::Register<Probe>("OrlennaEndState");
  platform::StateHooks::Register<Probe>("StandAnimationBehaviour");
  platform::StateHooks::Register<Probe>("PrinceEndAnimation");
  EXPECT_EQ(hooksOf(FigureRig::Heroine, fs::HitStop), std::vector<std::string>{"OrlennaEndState"});
  EXPECT_EQ(hooksOf(FigureRig::Heroine, fs::SitToStand), std::vector<std::string>{"StandAnimationBehaviour"});
  EXPECT_EQ(hooksOf(FigureRig::Prince, fs::Knee), std::vector<std::string>{"PrinceEndAnimation"});
  EXPECT_TRUE(RigController(FigureRig::Heroine)->IsResolved());
  // The registry outlives the test, so the hooks are taken out again. Left in, they would turn up
  // in the rigs of later tests and break the empty check above when the tests are repeated in one
  // run.
  platform::StateHooks::Unregister("OrlennaEndState");
  platform::StateHooks::Unregister("StandAnimationBehaviour");
  platform::StateHooks::Unregister("PrinceEndAnimation");
  EXPECT_TRUE(hooksOf(FigureRig::Prince, fs::Knee).empty());
}

// Every state the game plays and every parameter it sets (one list of names,
// game/animation_names.h) is there in the controller of the rig it plays
// them on, with the walk of each look stage and the guards' moods.
TEST(FigureRig, EveryNameTheGamePlaysIsInTheBuiltControllers) {
  namespace played = game::anim_played;
  struct RigNames {
    FigureRig rig;
    std::vector<std::string_view> states, params;
  };
  // The prince and the dancer have no parameters listed, so their states alone are checked.
  const RigNames rigs[] = {
      {FigureRig::Heroine, {played::HeroineStates.begin(), played::HeroineStates.end()},
       {played::HeroineParams.begin(), played::HeroineParams.end()}},
      {FigureRig::Guard, {played::GuardStates.begin(), played::GuardStates.end()},
       {played::GuardParams.begin(), played::GuardParams.end()}},
      {FigureRig::Prince, {played::PrinceStates.begin(), played::PrinceStates.end()}, {}},
      {FigureRig::Dancer, {played::DancerStates.begin(), played::DancerStates.end()}, {}},
  };
  for (const RigNames& r : rigs) {
    SCOPED_TRACE(RigName(r.rig));
    const std::vector<std::string> states = RigStateNames(r.rig);
    for (std::string_view s : r.states)
      EXPECT_NE(std::find(states.begin(), states.end(), s), states.end()) << "state " << s;
    for (std::string_view p : r.params) EXPECT_GE(RigController(r.rig)->ParameterIndex(p), 0) << "parameter " << p;
  }
  // What the heroine and the guards pick by stage and by mood.
  for (int stage = 0; stage < game::ORLENNA_STAGE_COUNT; ++stage) {
    // The walk is looked up in the list of played names, which the loop above has already checked
    // against the heroine's controller; together they show that each stage's walk exists in the
    // rig.
    const std::string_view walk = game::OrlennaStageExtension::GetWalkAnimationKey(static_cast<game::OrlennaStage>(stage));
    EXPECT_NE(std::find(played::HeroineStates.begin(), played::HeroineStates.end(), walk), played::HeroineStates.end())
        << walk;
  }
  // Four sample moods between 0 and 1. Which idle each one gives is left open; it just has to be a
  // name on the guards' list.
  for (float mood : {0.1f, 0.3f, 0.6f, 0.9f}) {
    const std::string_view idle = game::SecurityGates::IdleStateFor(mood);
    EXPECT_NE(std::find(played::GuardStates.begin(), played::GuardStates.end(), idle), played::GuardStates.end()) << idle;
  }
}
