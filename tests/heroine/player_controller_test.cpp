// The heroine in a headless world: restart, the start of the run, travel
// along the track per physics step, the frame step (shift, blockers, body
// turn), hit-stop recovery, test keys, look stages and the coin counter.
#include <gtest/gtest.h>

#include <cmath>

#include "heroine/path_blocker.h"
#include "heroine/run_world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace {

using game::OrlennaStage;
using game::PlayerController;
using Status = game::PlayerController::PlayerStatus;
using heroine_test::RunWorld;
using heroine_test::WorldOptions;

constexpr float kPhysicsStep = 0.02f;

void ExpectNear(platform::Vec3 a, platform::Vec3 b, float tolerance = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Yaw of a rotation about world up, degrees (positive turns forward towards right).
float Yaw(platform::Quat q) {
  const platform::Vec3 f = q * platform::axis::Forward;
  return std::atan2(f.x, f.z) * 57.2957795f;
}

// ---- restart and start ----

TEST(PlayerController, RestartPutsHerAtTheStartWaitingAndRegistered) {
  WorldOptions options;
  options.startShift = 0.1f;
  RunWorld w(options);
  w.Store().SetInt("TotalCoinsCount", 42);
  w.Boot();

  EXPECT_EQ(w.gm->PlayerController(), w.player);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  EXPECT_FALSE(w.player->GameStarted());
  EXPECT_NEAR(w.player->CurrentTrackPc(), 0.1, 1e-6);
  // Path point raised by the level's path height; the body by her own height.
  ExpectNear(w.player->PathPosition(), {0, 0.5f, 10});
  ExpectNear(w.heroine->Position(), {0, 0.6f, 10});
  EXPECT_EQ(w.player->Stage(), OrlennaStage::Dirty);
  EXPECT_TRUE(w.models[0]->ActiveSelf());
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(w.models[i]->ActiveSelf()) << "look " << i;
  // The coin counter shows the stored total but stays hidden until the run.
  EXPECT_FALSE(w.coinsNode->ActiveSelf());
  EXPECT_EQ(w.coinsLabel->text, "42");
  EXPECT_TRUE(w.keds->ActiveSelf());
  EXPECT_FALSE(w.shoe->ActiveSelf());
  // Nothing is played before the run starts.
  EXPECT_TRUE(w.animators[0]->CurrentStateInfo().IsName("Idle"));
  EXPECT_FALSE(w.animators[0]->GetBool("stopWalk"));
}

TEST(PlayerController, ARestartFromTheTallLastLookStandsHerAtHerOwnHeight) {
  RunWorld w;
  w.BootAndRun();
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  w.Step(3);
  EXPECT_NEAR(w.heroine->Position().y - w.player->PathPosition().y, 0.22f, 1e-5f);
  w.gm->LevelChanged(w.ls);
  EXPECT_NEAR(w.heroine->Position().y - w.player->PathPosition().y, 0.1f, 1e-5f);
}

TEST(PlayerController, StartRunOnlyFromWaitForStart) {
  RunWorld w;
  w.Boot();
  int starts = 0;
  w.player->gameStartEvent.Subscribe(&starts, [&starts] { ++starts; });
  w.player->StartRun();
  EXPECT_EQ(w.player->Status(), Status::Run);
  EXPECT_TRUE(w.player->GameStarted());
  EXPECT_TRUE(w.coinsNode->ActiveSelf());
  w.Step();
  EXPECT_TRUE(w.animators[0]->CurrentStateInfo().IsName("Walk0"));
  w.player->StartRun();
  EXPECT_EQ(starts, 1);
  // After a restart the run can start again.
  w.gm->LevelChanged(w.ls);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  w.player->StartRun();
  EXPECT_EQ(starts, 2);
}

// ---- travel ----

TEST(PlayerController, TravelsPlayerSpeedTimesThePhysicsStepPerStep) {
  RunWorld w;
  w.BootAndRun();
  w.Step(3);
  const float d0 = w.Distance();
  const double t0 = w.Time().fixedTime;
  w.Step(45);
  const int steps = static_cast<int>(std::lround((w.Time().fixedTime - t0) / kPhysicsStep));
  EXPECT_GT(steps, 30);
  EXPECT_NEAR(w.Distance() - d0, steps * 10 * kPhysicsStep, 1e-3f);
  // The path point follows the track; the camera relies on it.
  EXPECT_NEAR(w.player->PathPosition().z, w.Distance(), 1e-3f);
}

TEST(PlayerController, StopsExactlyAtTheEndInIdleAndNothingMovesHerAfter) {
  WorldOptions options;
  options.startShift = 0.95f;  // 5 m before the end: half a second
  RunWorld w(options);
  w.BootAndRun();
  bool overshot = false;
  const bool ended = w.StepUntil(
      [&] {
        overshot |= w.player->CurrentTrackPc() > 1.0;
        return w.player->CurrentTrackPc() == 1.0;
      },
      120);
  ASSERT_TRUE(ended);
  EXPECT_FALSE(overshot);
  // The frame that reached the end also ran her frame step.
  EXPECT_EQ(w.player->Status(), Status::Idle);
  EXPECT_TRUE(w.animators[0]->GetBool("stopWalk")) << "the walk gives way to standing";
  const platform::Vec3 p = w.heroine->Position();
  w.player->MakeShift(0.5f);  // lost outside Run
  w.Step(30);
  EXPECT_EQ(w.player->Status(), Status::Idle);
  EXPECT_EQ(w.player->CurrentTrackPc(), 1.0);
  EXPECT_EQ(w.player->TargetShift(), 0);
  ExpectNear(w.heroine->Position(), p, 0);
  // A restart brings her back walking.
  w.gm->LevelChanged(w.ls);
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  EXPECT_FALSE(w.animators[0]->GetBool("stopWalk"));
}

TEST(PlayerController, FollowsACurvedTrackFacingAlongIt) {
  WorldOptions options;
  options.track = {{0, 0, 0}, {0, 0, 20}, {20, 0, 40}, {40, 0, 40}};
  RunWorld w(options);
  w.BootAndRun();
  w.StepUntil([&] { return w.Distance() > 30; }, 600);
  const platform::TrackSample s = w.track->Sample(w.player->CurrentTrackPc());
  ExpectNear(w.player->PathPosition(), s.position + platform::Vec3(0, 0.5f, 0), 1e-3f);
  EXPECT_GT(Yaw(w.player->PathRotation()), 10);  // turned right along the bend
  EXPECT_NEAR(Yaw(w.heroine->Rotation()), Yaw(w.player->PathRotation()), 0.01f);  // no steering, no lean
}

// ---- steering ----

TEST(PlayerController, MakeShiftOnlyInRunAndClampedToTheRoad) {
  RunWorld w;
  w.Boot();
  w.player->MakeShift(0.4f);
  EXPECT_EQ(w.player->TargetShift(), 0) << "lost before the run";
  w.player->StartRun();
  w.player->MakeShift(0.4f);
  EXPECT_FLOAT_EQ(w.player->TargetShift(), 0.4f);
  for (int i = 0; i < 5; ++i) w.player->MakeShift(0.4f);
  EXPECT_EQ(w.player->TargetShift(), 1);
  for (int i = 0; i < 8; ++i) w.player->MakeShift(-0.5f);
  EXPECT_EQ(w.player->TargetShift(), -1);
}

TEST(PlayerController, SlidesTowardsTheTargetAndStandsThatFarRightOfThePath) {
  RunWorld w;
  w.BootAndRun();
  w.player->MakeShift(0.8f);
  w.Step();
  // One frame: 0.8^2 * dt * ShiftSpeed(1).
  EXPECT_NEAR(w.player->ShiftUnits(), 0.64f / 60, 1e-5f);
  w.Step(600);
  EXPECT_GT(w.player->ShiftUnits(), 0.7f);
  EXPECT_LE(w.player->ShiftUnits(), 0.8f);
  EXPECT_NEAR(w.player->Shift(), w.player->ShiftUnits() * 2, 1e-6f);  // metres on a 2 m road
  const platform::Vec3 body = w.heroine->Position();
  const platform::Vec3 path = w.player->PathPosition();
  EXPECT_NEAR(body.x - path.x, w.player->Shift(), 1e-4f);
  EXPECT_NEAR(body.y - path.y, 0.1f, 1e-4f);
}

TEST(PlayerController, BodyTurnLeansIntoAMoveUpToTheMaxAngleAndSwingsBack) {
  RunWorld w;
  w.settings->_shiftSpeed = 20;  // the gap closes under the turn limit in about 5 s
  w.BootAndRun();
  w.player->MakeShift(1.0f);
  float maxYaw = 0;
  w.Step();
  EXPECT_EQ(w.player->TargetEffectRotation(), 1.0f);  // 1^2 / 0.01, clamped
  for (int i = 0; i < 120; ++i) {
    maxYaw = std::max(maxYaw, Yaw(w.heroine->Rotation()));
    w.Step();
  }
  EXPECT_NEAR(maxYaw, 20, 0.01f);  // MaxMotionAngle, facing right
  // While she still slides the target keeps asking for a lean; once the
  // gap is under the limit she straightens and settles.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->RotationReached(); }, 1200));
  EXPECT_LT(std::fabs(w.player->ShiftUnits() - 1), 0.01f + 1e-4f);
  EXPECT_EQ(w.player->EffectRotation(), 0);
  EXPECT_NEAR(Yaw(w.heroine->Rotation()), 0, 1e-3f);
}

TEST(PlayerController, ASmallGapMovesHerWithoutANewTurnTarget) {
  RunWorld w;
  w.settings->_shiftRotationLimit = 0.5f;
  w.BootAndRun();
  w.player->MakeShift(0.3f);  // gap 0.3 < 0.5
  w.Step(10);
  EXPECT_GT(w.player->ShiftUnits(), 0);
  EXPECT_EQ(w.player->TargetEffectRotation(), 0);
  EXPECT_EQ(w.player->EffectRotation(), 0);
}

TEST(PlayerController, ANewInputReplacesATurnThatIsSwingingBack) {
  RunWorld w;
  w.settings->_shiftRotationLimit = 0.05f;
  w.settings->_shiftRotationCf = 0.2f;
  w.BootAndRun();
  w.player->MakeShift(0.1f);
  // Lean fully (target reached), so the target drops to 0 and she swings back.
  w.StepUntil([&] { return w.player->TargetEffectRotation() == 0 && w.player->EffectRotation() != 0; }, 120);
  ASSERT_EQ(w.player->TargetEffectRotation(), 0);
  w.player->MakeShift(-0.9f);
  w.Step();
  EXPECT_LT(w.player->TargetEffectRotation(), 0) << "turns left at once";
  EXPECT_FALSE(w.player->RotationReached());
}

TEST(PlayerController, BlockerLanesAndIdentities) {
  RunWorld w;
  w.BootAndRun();
  w.player->MakeShift(0.1f);
  w.player->BlockShift(7, {0.3f, 0.5f});
  w.Step(40);
  EXPECT_GE(w.player->TargetShift(), 0.3f);
  EXPECT_LT(w.player->TargetShift(), 0.3f + 1.0f / 60 + 1e-5f);
  // A second blocker replaces the first; leaving the first no longer unblocks.
  w.player->BlockShift(8, {0.3f, 0.5f});
  w.player->UnblockShift(7);
  EXPECT_TRUE(w.player->BlockerEnabled());
  // Steering to the other side is refused: reset to 0, then driven left,
  // which the refusal undoes again while she is on the right.
  w.player->MakeShift(-1.0f);
  w.Step();
  EXPECT_LE(w.player->TargetShift(), 0);
  EXPECT_GE(w.player->TargetShift(), -1.0f / 60 - 1e-5f);
  w.player->UnblockShift(8);
  EXPECT_FALSE(w.player->BlockerEnabled());
  w.player->MakeShift(-0.5f);
  w.Step();
  EXPECT_LT(w.player->TargetShift(), -0.45f) << "free again";
}

TEST(PathBlocker, BlocksWhileSheIsInsideItsVolume) {
  RunWorld w;
  w.heroine->AddComponent<platform::SphereCollider>(0.3f);
  platform::SceneNode* blocker = w.Scene().CreateNode("Blocker", w.level);
  blocker->SetPosition({0, 0.5f, 20});
  auto* box = blocker->AddComponent<platform::BoxCollider>(platform::Vec3{10, 4, 10});  // z 15..25
  box->isTrigger = true;
  auto* pb = blocker->AddComponent<game::PathBlocker>();
  pb->_startVal = 0.2f;
  pb->_width = 0.4f;

  w.BootAndRun();
  w.player->MakeShift(0.9f);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->BlockerEnabled(); }, 200));
  EXPECT_EQ(w.player->ShiftBlockerID(), blocker->InstanceId());
  EXPECT_FLOAT_EQ(w.player->CurrentBlocker().StartVal, 0.2f);
  EXPECT_FLOAT_EQ(w.player->CurrentBlocker().Width, 0.4f);
  EXPECT_NEAR(w.Distance(), 15, 1.0f);
  ASSERT_TRUE(w.StepUntil([&] { return !w.player->BlockerEnabled(); }, 200));
  EXPECT_NEAR(w.Distance(), 25, 1.0f);
  EXPECT_LE(w.player->TargetShift(), 0.6f) << "pulled into the lane 0.2..0.6 while inside";
}

TEST(PathBlocker, IgnoresCollidersWithoutThePlayerTag) {
  RunWorld w;
  w.heroine->SetTag("Untagged");
  w.heroine->AddComponent<platform::SphereCollider>(0.3f);
  platform::SceneNode* blocker = w.Scene().CreateNode("Blocker", w.level);
  blocker->SetPosition({0, 0.5f, 5});
  blocker->AddComponent<platform::BoxCollider>(platform::Vec3{10, 4, 2})->isTrigger = true;
  blocker->AddComponent<game::PathBlocker>();
  w.BootAndRun();
  w.StepUntil([&] { return w.Distance() > 8; }, 200);
  EXPECT_FALSE(w.player->BlockerEnabled());
  EXPECT_EQ(w.player->ShiftBlockerID(), -1);
}

// ---- hit stop ----

TEST(PlayerController, HitStopHoldsHerForItsLengthThenRunsOn) {
  RunWorld w;
  w.BootAndRun();
  w.Step(5);
  w.player->StartHitStop();
  EXPECT_TRUE(w.player->HitStop());
  const double pc = w.player->CurrentTrackPc();
  w.Step(29);  // 0.5 s is 30 frames
  EXPECT_TRUE(w.player->HitStop());
  EXPECT_EQ(w.player->CurrentTrackPc(), pc);
  EXPECT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Run; }, 2));
  w.Step(5);
  EXPECT_GT(w.player->CurrentTrackPc(), pc);
}

// ---- test keys ----

TEST(PlayerController, ArrowTestKeysShiftByAFixedStepOnlyWhenTurnedOn) {
  RunWorld w;
  w.BootAndRun();
  w.QueueKeyPress(platform::Key::Left);
  w.Step(2);
  EXPECT_EQ(w.player->TargetShift(), 0) << "test keys are off";

  w.gm->test_useKeys = true;
  w.QueueKeyPress(platform::Key::Left);
  w.Step(2);
  EXPECT_FLOAT_EQ(w.player->TargetShift(), -0.3f);
  w.QueueKeyPress(platform::Key::Right);
  w.QueueKeyPress(platform::Key::Right);
  w.Step(4);
  EXPECT_FLOAT_EQ(w.player->TargetShift(), 0.3f);
  // Both in one frame: left wins.
  w.QueueFrame([](platform::Input& in) {
    in.PushKeyDown(platform::Key::Left);
    in.PushKeyDown(platform::Key::Right);
  });
  w.Step();
  EXPECT_NEAR(w.player->TargetShift(), 0, 1e-6f);
}

// ---- look stages ----

TEST(PlayerController, SetStageSwapsTheLookAndLimits) {
  RunWorld w;
  w.Boot();
  struct Case {
    OrlennaStage stage;
    float prev, next, height;
  };
  const Case cases[] = {
      {OrlennaStage::Sport, 10, 20, 0.1f},
      {OrlennaStage::Dress, 20, 30, 0.1f},
      {OrlennaStage::FinalView, 30, 40, 0.22f},
      {OrlennaStage::Dirty, 0, 10, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.stage));
    w.player->SetStage(c.stage);
    const int index = static_cast<int>(c.stage);
    EXPECT_EQ(w.player->Stage(), c.stage);
    EXPECT_EQ(w.player->ActiveAnimator(), w.animators[index]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w.models[i]->ActiveSelf(), i == index) << "look " << i;
    EXPECT_FLOAT_EQ(w.player->PrevProgressLimit(), c.prev);
    EXPECT_FLOAT_EQ(w.player->NextProgressLimit(), c.next);
    EXPECT_FLOAT_EQ(w.player->Height(), c.height);
  }
  EXPECT_FLOAT_EQ(w.player->FatValue(), 1);
  EXPECT_FLOAT_EQ(w.player->Progress(), 0);
}

TEST(PlayerController, StageChangesPlayAndAnnounceOnlyDuringARun) {
  RunWorld w;
  w.Boot();
  std::vector<OrlennaStage> announced;
  w.player->stageChangeEvent.Subscribe(&announced, [&announced](OrlennaStage s) { announced.push_back(s); });
  w.player->TEST_SetStage(OrlennaStage::Dress);
  w.Step();
  EXPECT_TRUE(announced.empty());
  EXPECT_FALSE(w.animators[2]->CurrentStateInfo().IsName("Walk1"));

  w.gm->LevelChanged(w.ls);  // back to Dirty, silently
  EXPECT_TRUE(announced.empty());
  w.player->StartRun();
  w.player->TEST_SetStage(OrlennaStage::Sport);
  w.Step();
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0], OrlennaStage::Sport);
  EXPECT_TRUE(w.animators[1]->CurrentStateInfo().IsName("Run"));
  EXPECT_EQ(w.animators[1]->GetInt("walkID"), 1);
}

TEST(PlayerController, AShortThresholdListAndABadStageAreReportedNotFatal) {
  RunWorld w;
  w.settings->_levelUps = {10, 20, 30};
  w.Boot();
  platform::LogCapture log;
  w.player->SetStage(OrlennaStage::FinalView);
  EXPECT_TRUE(log.Contains("LevelUps has 3 entries"));
  EXPECT_FLOAT_EQ(w.player->NextProgressLimit(), 30);
  w.player->SetStage(static_cast<OrlennaStage>(9));
  EXPECT_TRUE(log.Contains("no look stage 9"));
  EXPECT_EQ(w.player->Stage(), OrlennaStage::FinalView);
}

// ---- coins ----

TEST(PlayerController, CoinCounterShowsTheStoredTotalAndHidesOnRequest) {
  RunWorld w;
  w.Store().SetInt("TotalCoinsCount", 7);
  w.BootAndRun();
  EXPECT_EQ(w.coinsLabel->text, "7");
  EXPECT_TRUE(w.coinsNode->ActiveSelf());
  w.Store().SetInt("TotalCoinsCount", 9);  // nothing pending: the counter keeps what it read
  w.player->UpdateCollectedCoinsCount();
  EXPECT_EQ(w.coinsLabel->text, "7");
  EXPECT_EQ(w.player->TotalCoinsDelta(), 0);
  w.player->HideCollectedCoinsLabel();
  EXPECT_FALSE(w.coinsNode->ActiveSelf());
  w.gm->LevelChanged(w.ls);  // a restart reads the stored total again
  EXPECT_EQ(w.coinsLabel->text, "9");
  EXPECT_EQ(w.player->CollectedCoins(), 0);
}

// ---- development jump ----

TEST(PlayerController, MoveToEndJumpsToNinetyPercentAndRunsOn) {
  RunWorld w;
  w.BootAndRun();
  w.player->TEST_MoveToEnd();
  EXPECT_DOUBLE_EQ(w.player->CurrentTrackPc(), 0.9);
  w.Step(10);
  EXPECT_EQ(w.player->Status(), Status::Run);
  EXPECT_GT(w.heroine->Position().z, 90);
  EXPECT_GT(w.rig->Position().z, 80) << "the camera is with her";
}

// ---- lifetime ----

TEST(PlayerController, ADestroyedHeroineLeavesTheLevelChangeEvent) {
  RunWorld w;
  w.Boot();
  w.Scene().Destroy(w.heroine);
  w.Step();
  w.gm->LevelChanged(w.ls);  // must not reach the freed heroine
  SUCCEED();
}

}  // namespace
