// The security-post finale played through: she runs over the approach line,
// walks through as many gates as her look opens, and either is stopped by
// the guards of the first shut gate (she cries, the level is lost) or, in
// her final look, climbs the ladder, enters the castle and dances (won).
#include <gtest/gtest.h>

#include <cmath>

#include "camera/camera_controller.h"
#include "track/post_world.h"

namespace {

using game::OrlennaStage;
using Status = game::PlayerController::PlayerStatus;
using Mechanism = game::Gates::MechanismStatus;
using post_test::kFrameSeconds;
using post_test::Outcome;
using post_test::PostWorld;

constexpr int kSecond = 60;  // frames

float Near(platform::Vec3 a, platform::Vec3 b) { return glm::length(a - b); }

TEST(SecurityPostFinale, FinalLookClimbsTheLadderEntersTheCastleAndWins) {
  PostWorld w;
  w.RunToPost(OrlennaStage::FinalView);
  ASSERT_EQ(w.player->Status(), Status::MovingThroughGates);
  EXPECT_TRUE(w.player->AllowedToEnterCastle());
  EXPECT_LT(Near(w.player->SavedPos(), w.ladderStart->Position()), 1e-5f);
  EXPECT_EQ(w.camera->Mode(), game::CameraController::ViewMode::SwitchPathToChar);

  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Climbing; }, 5 * kSecond));
  for (const auto& g : w.gates) {
    EXPECT_NE(g.gate->Status(), Mechanism::Closed) << "every gate opens for the final look";
    EXPECT_FALSE(g.set->MovingGuards());
  }
  EXPECT_LT(Near(w.heroine->Position(), w.ladderStart->Position()), 1e-5f);
  EXPECT_EQ(w.player->StairsLeft(), 8);
  EXPECT_FALSE(w.Active()->GetBool("stopClimb"));

  // Four cycles of 1.367 s, each lifting her by one step in her own frame.
  int frames = 0;
  bool letGo = false;
  while (w.player->Status() == Status::Climbing && frames < 8 * kSecond) {
    w.Step();
    ++frames;
    if (w.player->Status() == Status::Climbing && w.Active()->GetBool("stopClimb")) letGo = true;
  }
  ASSERT_EQ(w.player->Status(), Status::EnterTheHall);
  EXPECT_NEAR(frames * kFrameSeconds, 4 * game::PlayerController::DEFAULT_CLIMB_TIME, 4 * kFrameSeconds);
  EXPECT_TRUE(letGo) << "half way through the last cycle the climb animation may end";
  EXPECT_LT(Near(w.heroine->Position(), w.ladderStart->Position() + platform::Vec3{0, 2, 2}), 0.02f);
  EXPECT_TRUE(w.castle->GatesOpen());
  EXPECT_TRUE(w.inner->ActiveSelf());
  EXPECT_FALSE(w.outer->ActiveSelf());
  EXPECT_EQ(w.camera->Mode(), game::CameraController::ViewMode::Interpolation);

  // The HUD is told to hide on every frame of the walk in, arrival included.
  int hideCalls = 0;
  int hallFrames = 0;
  w.player->HideGuiEvent.Subscribe(&hideCalls, [&hideCalls] { ++hideCalls; });
  // She times her walk to go through the gateway as the gates stand open.
  auto ahead = [&] {
    return glm::dot(w.castle->GatewayPosition() - w.heroine->Position(), w.castle->GatewayDirection());
  };
  float swingWhenThrough = -1;
  while (w.player->Status() == Status::EnterTheHall && hallFrames < 5 * kSecond) {
    const bool before = ahead() > 0;
    w.Step();
    ++hallFrames;
    if (before && ahead() <= 0) swingWhenThrough = w.castle->Rotation();
  }
  if (swingWhenThrough >= 0) EXPECT_GT(swingWhenThrough, 0.97f) << "through the gateway with the gates open";
  ASSERT_EQ(w.player->Status(), Status::End);
  EXPECT_EQ(hideCalls, hallFrames);
  EXPECT_LT(Near(w.heroine->Position(), w.dance->Position() + platform::Vec3{0, w.player->Height(), 0}), 1e-4f);
  EXPECT_TRUE(w.Playing("FinalDance"));
  EXPECT_TRUE(w.castle->FinalDanceStarted());
  EXPECT_TRUE(w.dancerAnims[0]->CurrentStateInfo().IsName("Clap"));
  // The win is reported once the ballroom moment has been seen: the gates
  // shut behind her, then the final view a moment longer.
  EXPECT_FALSE(w.Reported()) << "no win screen over the dance";
  ASSERT_TRUE(w.StepUntil([&] { return !w.castle->RotatingDoors().has_value(); }, 3 * kSecond));
  EXPECT_EQ(w.castle->Rotation(), 0);
  w.Step(static_cast<int>(game::Castle::BALLROOM_HOLD_TIME * kSecond) - 2);
  EXPECT_FALSE(w.Reported());
  w.Step(3);
  EXPECT_TRUE(w.Reported());
  EXPECT_EQ(w.Result(), Outcome::None) << "the win screen waits for the manager's delay";
  w.Step(kSecond / 2);
  EXPECT_EQ(w.Result(), Outcome::Victory);
}

struct StopCase {
  OrlennaStage stage;
  int stopSet;  // the gate set whose guards stop her
};

class StoppedAtTheGates : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedAtTheGates, GuardsOfTheFirstShutGateStopHerAndTheLevelIsLost) {
  const StopCase c = GetParam();
  PostWorld w;
  w.RunToPost(c.stage);
  ASSERT_EQ(w.player->Status(), Status::MovingThroughGates);
  EXPECT_FALSE(w.player->AllowedToEnterCastle());
  const auto& stop = w.gates[c.stopSet];
  EXPECT_LT(Near(w.player->SavedPos(), stop.set->GetStopPosition()), 1e-5f);

  ASSERT_TRUE(w.StepUntil([&] { return stop.set->MovingGuards(); }, 5 * kSecond));
  // The guards step in for exactly one second; only then is she stopped.
  int frames = 0;
  while (w.player->Status() != Status::End && frames < 2 * kSecond) {
    EXPECT_LT(stop.set->MoveValue(), 1.0f);
    w.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, kSecond, 1);
  EXPECT_EQ(stop.set->MoveValue(), 1.0f);
  EXPECT_LT(Near(stop.guardL->Position(), stop.set->GuardPositions()[2]), 1e-5f);
  EXPECT_LT(Near(stop.guardR->Position(), stop.set->GuardPositions()[3]), 1e-5f);
  EXPECT_TRUE(w.Playing("Cry"));
  EXPECT_LT(Near(w.heroine->Position(), stop.set->GetStopPosition() + platform::Vec3{0, w.player->Height(), 0}), 1e-4f);

  for (int i = 0; i < 4; ++i) {
    const auto& g = w.gates[i];
    if (i < c.stopSet)
      EXPECT_NE(g.gate->Status(), Mechanism::Closed) << "gate " << i << " opens for her";
    else
      EXPECT_EQ(g.gate->Status(), Mechanism::Closed) << "gate " << i << " stays shut";
    EXPECT_EQ(g.set->IgnoreCollision(), i <= c.stopSet) << "she reached gate sets up to the one that stops her";
  }
  EXPECT_EQ(w.Result(), Outcome::None);
  w.Step(kSecond / 2 + 2);
  EXPECT_EQ(w.Result(), Outcome::Fail);

  w.player->StartMovingThroughGates();  // a second approach after the end is ignored
  w.player->SadStop();
  EXPECT_EQ(w.player->Status(), Status::End);
  EXPECT_EQ(w.Result(), Outcome::Fail);
}

INSTANTIATE_TEST_SUITE_P(Looks, StoppedAtTheGates,
                         ::testing::Values(StopCase{OrlennaStage::Dirty, 0}, StopCase{OrlennaStage::Sport, 1},
                                           StopCase{OrlennaStage::Dress, 3}));

TEST(SecurityPostFinale, OffCentreSheLinesUpWithTheStopPointAndArrives) {
  PostWorld w;
  w.BootAndRun();
  w.player->TEST_SetStage(OrlennaStage::Sport);
  w.player->MakeShift(1);  // a road width to the right
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::MovingThroughGates; }, 2 * kSecond));
  EXPECT_GT(w.heroine->Position().x, 0.5f);
  // She must come to rest at the stop point: a sideways correction that
  // rocked her about it would keep her walking for ever.
  platform::Vec3 last = w.heroine->Position();
  int still = 0;
  for (int i = 0; i < 3 * kSecond && still < 3; ++i) {
    w.Step();
    still = platform::SamePosition(w.heroine->Position(), last) ? still + 1 : 0;
    last = w.heroine->Position();
  }
  EXPECT_GE(still, 3);
  EXPECT_NEAR(w.heroine->Position().x, 0, 1e-4f);
  EXPECT_NEAR(w.heroine->Position().z, w.gates[1].set->GetStopPosition().z, 1e-4f);
}

// A turn of less than about 0.16 degrees in a frame counts as none (the
// rotation tolerance), so "still turning" needs a quick turn: 30 degrees per
// second is half a degree a frame.
TEST(SecurityPostFinale, ReachingAShutGateStillTurningFailsAtOnceAndTheGuardsCannotFailAgain) {
  PostWorld w({.postYaw = 20});
  w.settings->_rotatingSpeed = 30;
  w.RunToPost(OrlennaStage::Dirty);
  // 20 degrees take 0.67 s; the five metres to the stop point about 0.4 s.
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, kSecond));
  EXPECT_FALSE(w.gates[0].set->MoveValue() == 1.0f) << "she failed before the guards were there";
  EXPECT_TRUE(w.Active()->GetBool("walkToCry"));
  EXPECT_FALSE(w.Playing("Cry")) << "the crying comes from the walk's own transition";
  EXPECT_TRUE(w.Reported());
  // The guards still step in and call SadStop; she is already at the end.
  ASSERT_TRUE(w.StepUntil([&] { return w.gates[0].set->MoveValue() == 1.0f; }, 2 * kSecond));
  w.Step();
  EXPECT_EQ(w.player->Status(), Status::End);
  EXPECT_FALSE(w.Playing("Cry"));
  w.Step(kSecond / 2);
  EXPECT_EQ(w.Result(), Outcome::Fail);
}

TEST(SecurityPostFinale, FinalLookWaitsAtTheLadderUntilSheHasTurnedThenClimbs) {
  PostWorld w({.postYaw = 60});
  w.settings->_rotatingSpeed = 12;  // 60 degrees in 5 s; the walk to the ladder takes about 3 s
  w.RunToPost(OrlennaStage::FinalView);
  const platform::Vec3 target = w.ladderStart->Position() + platform::Vec3{0, w.player->Height(), 0};
  int frames = 0;
  int atLadder = -1;
  while (w.player->Status() == Status::MovingThroughGates && frames < 8 * kSecond) {
    w.Step();
    ++frames;
    if (atLadder < 0 && Near(w.heroine->Position(), target) < 1e-5f) atLadder = frames;
  }
  ASSERT_EQ(w.player->Status(), Status::Climbing);
  ASSERT_GE(atLadder, 0);
  EXPECT_LT(atLadder * kFrameSeconds, 3.5f);
  EXPECT_GT(frames * kFrameSeconds, 4.5f) << "she stood at the ladder until the turn was done";
  EXPECT_FALSE(w.Reported());
  EXPECT_LT(Near(w.heroine->Position(), w.ladderStart->Position()), 1e-5f);
  EXPECT_LT(platform::Angle(w.heroine->Rotation(), platform::Identity()), 0.01f) << "facing up the ladder";
}

class ClimbSpeed : public ::testing::TestWithParam<float> {};

TEST_P(ClimbSpeed, EachCycleLastsTheClimbTimeOverTheSpeed) {
  PostWorld w;
  w.player->_climbSpeed = GetParam();
  w.RunToPost(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Climbing; }, 5 * kSecond));
  int frames = 0;
  int cycles = 0;
  int stairs = w.player->StairsLeft();
  while (w.player->Status() == Status::Climbing && frames < 10 * kSecond) {
    w.Step();
    ++frames;
    if (w.player->StairsLeft() != stairs) {
      stairs = w.player->StairsLeft();
      ++cycles;
      // Each cycle ends on the first frame at or past its length.
      EXPECT_NEAR(frames * kFrameSeconds, cycles * w.player->CLIMB_TIME(), (cycles + 0.5f) * kFrameSeconds);
      if (stairs > 0) {
        EXPECT_NEAR(w.heroine->Position().y, 0.5f * cycles, 1e-3f);
      }
    }
  }
  EXPECT_EQ(cycles, 4);
  EXPECT_FLOAT_EQ(w.player->CLIMB_TIME(), game::PlayerController::DEFAULT_CLIMB_TIME / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Speeds, ClimbSpeed, ::testing::Values(1.0f, 2.0f));

TEST(SecurityPostFinale, AnOddStairCountEndsAfterTheLastWholeCycle) {
  PostWorld w;
  w.ladder->_stairsCount = 5;
  w.RunToPost(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::EnterTheHall; }, 12 * kSecond));
  EXPECT_LE(w.player->StairsLeft(), 0);
}

// Restarting in the middle of the finale puts every piece back, and the next
// attempt plays the finale again from the start.
void ExpectAtStart(PostWorld& w) {
  EXPECT_EQ(w.player->Status(), Status::WaitForStart);
  EXPECT_NEAR(w.Distance(), 50, 1e-3f);
  EXPECT_TRUE(w.Active()->GetBool("stopClimb"));
  EXPECT_EQ(w.player->ClimbTimer(), 0);
  EXPECT_EQ(w.player->ClimbStage(), 0);
  EXPECT_FALSE(w.approach->Used());
  for (const auto& g : w.gates) {
    EXPECT_EQ(g.gate->Status(), Mechanism::Closed);
    EXPECT_TRUE(g.symbol->ActiveSelf());
    EXPECT_FALSE(g.set->Activated());
    EXPECT_FALSE(g.set->IgnoreCollision());
    EXPECT_FALSE(g.set->MovingGuards());
    EXPECT_LT(Near(g.guardL->Position(), g.set->GuardPositions()[0]), 1e-5f);
    EXPECT_LT(Near(g.guardR->Position(), g.set->GuardPositions()[1]), 1e-5f);
  }
  EXPECT_FALSE(w.castle->GatesOpen());
  EXPECT_FALSE(w.castle->RotatingDoors().has_value());
  EXPECT_FALSE(w.inner->ActiveSelf());
  EXPECT_TRUE(w.outer->ActiveSelf());
  EXPECT_TRUE(w.road->ActiveSelf());
  EXPECT_LT(platform::Angle(w.gateL->LocalRotation(), platform::Identity()), 1e-3f);
  EXPECT_LT(platform::Angle(w.gateR->LocalRotation(), platform::Identity()), 1e-3f);
}

TEST(SecurityPostFinale, RestartDuringTheClimbReturnsEveryPieceAndTheNextAttemptWins) {
  PostWorld w;
  w.RunToPost(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::Climbing; }, 5 * kSecond));
  w.Step(kSecond);
  w.gm->LevelRestart(false);
  ExpectAtStart(w);
  w.Step();
  ExpectAtStart(w);

  w.player->StartRun();
  w.player->TEST_SetStage(OrlennaStage::FinalView);
  ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 15 * kSecond));
  w.Step(4 * kSecond);  // the gates shut behind her, the final view, the manager's delay
  EXPECT_EQ(w.Result(), Outcome::Victory);
}

TEST(SecurityPostFinale, RestartAfterTheDanceOrTheGuardsReturnsEveryPiece) {
  for (OrlennaStage stage : {OrlennaStage::FinalView, OrlennaStage::Sport}) {
    SCOPED_TRACE(static_cast<int>(stage));
    PostWorld w;
    w.RunToPost(stage);
    ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 15 * kSecond));
    w.Step(kSecond);  // the castle gates have swung shut, the win or fail screen is up
    w.gm->LevelRestart(false);
    ExpectAtStart(w);
    if (stage == OrlennaStage::FinalView) {
      EXPECT_TRUE(w.dancerAnims[0]->CurrentStateInfo().IsName("Dance"));
      EXPECT_FALSE(w.castle->FinalDanceStarted());
    }
    // A second stop works like the first.
    w.player->StartRun();
    w.player->TEST_SetStage(OrlennaStage::Sport);
    ASSERT_TRUE(w.StepUntil([&] { return w.player->Status() == Status::End; }, 10 * kSecond));
    EXPECT_TRUE(w.Playing("Cry"));
  }
}

}  // namespace
