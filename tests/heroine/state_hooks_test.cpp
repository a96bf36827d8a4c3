// The hooks on the heroine's animation states, attached by name in
// controller data and run by real animators on her looks: the step back
// after a stumble, the leg-up lift, standing up from the seat and the end
// of a special action.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

#include "heroine/heroine_state_hooks.h"
#include "heroine/run_world.h"

namespace {

using game::OrlennaStage;
using game::PlayerController;
using Status = game::PlayerController::PlayerStatus;
using heroine_test::kFrameSeconds;
using heroine_test::RunWorld;

// Her parameters, clips of one and two seconds, and a state per hook; the
// hooks named as controller data names them.
std::shared_ptr<const platform::AnimatorController> HookController() {
  const nlohmann::json data = R"({
    "name": "HookedHeroine",
    "parameters": [{"name": "stopWalk", "type": "bool"}, {"name": "walkToCry", "type": "bool"},
                   {"name": "walkToDance", "type": "bool"}, {"name": "backToWalk", "type": "bool"},
                   {"name": "walkID", "type": "int"}, {"name": "climbSpeed", "type": "float", "default": 1}],
    "clips": [{"name": "One", "length": 1}, {"name": "Two", "length": 2}],
    "default": "Idle",
    "states": [
      {"name": "Idle", "clip": "One", "loop": true},
      {"name": "Walk0", "clip": "One", "loop": true},
      {"name": "Run", "clip": "One", "loop": true},
      {"name": "Walk1", "clip": "One", "loop": true},
      {"name": "Walk2", "clip": "One", "loop": true},
      {"name": "MagicPose", "clip": "One"},
      {"name": "HitStop", "clip": "One", "hooks": ["OrlennaEndState"]},
      {"name": "LegUp", "clip": "One", "hooks": ["OrlennaLegUpBehaviour"]},
      {"name": "LegUpLong", "clip": "Two", "hooks": ["OrlennaLegUpBehaviour"]},
      {"name": "LegDown", "clip": "One"},
      {"name": "SitToStand", "clip": "One", "hooks": ["StandAnimationBehaviour"]},
      {"name": "Special", "clip": "One", "hooks": ["SpecialActionStateBehaviour"]}
    ]})"_json;
  std::string error;
  auto controller = std::make_shared<platform::AnimatorController>(platform::AnimatorController::FromJson(data, error));
  EXPECT_EQ(error, "");
  // A lowering hook with its own curve, as C++ content attaches one.
  controller->layers[0].FindState("LegDown")->hooks.push_back(
      {"OrlennaLegUpBehaviour", game::OrlennaLegUpBehaviour::Factory(true, platform::Curve::Linear(0, 0, 1, 1))});
  EXPECT_EQ(controller->Resolve(), "");
  return controller;
}

class Hooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The heroine exists (and registered the hooks) before the data resolves.
    controller = HookController();
    for (platform::Animator* a : w.animators) a->SetController(controller);
    w.Boot();
  }
  platform::Vec3 Position() const { return w.heroine->Position(); }
  // Plays `state` on the Dirty look and lets `frames` animation steps run.
  void Play(const char* state, int frames, float from = 0) {
    w.animators[0]->Play(state, 0, from);
    w.Step(frames);
  }

  RunWorld w;
  std::shared_ptr<const platform::AnimatorController> controller;
};

TEST(HeroineStateHooks, AllFourAreRegisteredOnceSheExists) {
  RunWorld w;
  for (std::string_view name : {game::OrlennaEndState::NAME, game::OrlennaLegUpBehaviour::NAME,
                                game::StandAnimationBehaviour::NAME, game::SpecialActionStateBehaviour::NAME})
    EXPECT_TRUE(platform::StateHooks::IsRegistered(name)) << name;
}

// ---- OrlennaEndState ----

TEST_F(Hooks, EndStateStepsHerBackOncePerLevel) {
  const platform::Vec3 start = Position();
  Play("HitStop", 40);
  float back = start.z - Position().z;  // she faces +z: back is -z
  EXPECT_GE(back, game::OrlennaEndState::BACKTRACK - 1e-4f);
  EXPECT_LE(back, game::OrlennaEndState::BACKTRACK + kFrameSeconds + 1e-4f);
  EXPECT_NEAR(Position().x, start.x, 1e-5f);
  EXPECT_NEAR(Position().y, start.y, 1e-5f);

  // Entered again in the same level: a single update's step.
  Play("Idle", 1);
  const platform::Vec3 second = Position();
  Play("HitStop", 20);
  EXPECT_NEAR(second.z - Position().z, kFrameSeconds, 1e-4f);

  // A level restart gives back the whole step.
  w.gm->LevelChanged(w.ls);
  Play("Idle", 1);
  const platform::Vec3 restarted = Position();
  Play("HitStop", 40);
  back = restarted.z - Position().z;
  EXPECT_GE(back, game::OrlennaEndState::BACKTRACK - 1e-4f);
  EXPECT_LE(back, game::OrlennaEndState::BACKTRACK + kFrameSeconds + 1e-4f);
}

TEST_F(Hooks, EndStateOfADestroyedLookLeavesTheLevelChangeEvent) {
  w.Scene().Destroy(w.models[0]);
  w.Step();
  w.gm->LevelChanged(w.ls);  // must not reach the freed hook
  SUCCEED();
}

// ---- OrlennaLegUpBehaviour ----

TEST_F(Hooks, LegUpLiftsByTheCurveFromTheEntryHeightAndStopsAtTheEnd) {
  const platform::Vec3 start = Position();
  const platform::Curve ease = platform::Curve::EaseInOut(0, 0, 1, 1);
  Play("LegUp", 31);  // the entry step at 0, then 30 steps: half the second
  EXPECT_NEAR(Position().y, start.y + 0.05f * ease(0.5f), 1e-4f);
  EXPECT_NEAR(Position().x, start.x, 1e-5f);
  EXPECT_NEAR(Position().z, start.z, 1e-5f);
  w.Step(40);
  EXPECT_NEAR(Position().y, start.y + game::OrlennaLegUpBehaviour::HEIGHT, 1e-4f);

  // Stopped: the height is no longer written.
  w.heroine->SetPosition(Position() + platform::Vec3(0, 1, 0));
  w.Step(5);
  EXPECT_NEAR(Position().y, start.y + 1.05f, 1e-4f);

  // Entered again, it measures from the height she has now.
  Play("Idle", 1);
  Play("LegUp", 90);
  EXPECT_NEAR(Position().y, start.y + 1.1f, 1e-4f);
}

TEST_F(Hooks, LegUpDividesTheNormalisedTimeByTheStateLength) {
  const platform::Vec3 start = Position();
  const platform::Curve ease = platform::Curve::EaseInOut(0, 0, 1, 1);
  Play("LegUpLong", 61);  // one second of two: normalised 0.5, p = 0.25
  EXPECT_NEAR(Position().y, start.y + 0.05f * ease(0.25f), 1e-4f);
}

TEST_F(Hooks, InverseLegUpStopsOnlyWhereItFindsTheStart) {
  const platform::Vec3 start = Position();
  // Entered at its start: it stops on its first update, where the curve is 0.
  Play("LegDown", 30);
  EXPECT_NEAR(Position().y, start.y, 1e-5f);

  // Entered half way it lowers her and goes on writing to the end and after.
  Play("Idle", 1);
  Play("LegDown", 1, 0.5f);
  EXPECT_NEAR(Position().y, start.y - 0.025f, 1e-4f);
  w.Step(60);
  EXPECT_NEAR(Position().y, start.y - 0.05f, 1e-4f);
  w.heroine->SetPosition(Position() + platform::Vec3(0, 1, 0));
  w.Step();
  EXPECT_NEAR(Position().y, start.y - 0.05f, 1e-4f);
}

// ---- StandAnimationBehaviour and SpecialActionStateBehaviour ----

TEST_F(Hooks, StandingUpSendsHerOnToHerPointAtHerLooksHeight) {
  w.player->StartRun();
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  w.animators[3]->Play("SitToStand");
  w.Step(2);
  EXPECT_EQ(w.player->Status(), Status::Run) << "nothing happens until the state is left";
  w.animators[3]->Play("Idle");
  w.Step();
  EXPECT_EQ(w.player->Status(), Status::MoveToPoint);
  EXPECT_FLOAT_EQ(w.player->Height(), 0.1f + PlayerController::FINALVIEW_HEIGHT);

  w.gm->LevelChanged(w.ls);
  w.player->StartRun();
  Play("SitToStand", 2);
  Play("Idle", 1);
  EXPECT_EQ(w.player->Status(), Status::MoveToPoint);
  EXPECT_FLOAT_EQ(w.player->Height(), 0.1f);
}

TEST_F(Hooks, HooksFindHerAboveTheirAnimatorOrThroughTheManager) {
  EXPECT_EQ(game::HeroineOf(*w.animators[2]), w.player);
  platform::SceneNode* stranger = w.Scene().CreateNode("Stranger");
  auto* animator = stranger->AddComponent<platform::Animator>();
  EXPECT_EQ(game::HeroineOf(*animator), w.player);
  // Leaving the special action's state reaches her without trouble.
  Play("Special", 3);
  Play("Idle", 1);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
}

}  // namespace
