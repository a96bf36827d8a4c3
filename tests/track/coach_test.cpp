// The coach finale: arrival and the walk in, the launch, the ride along the
// coach's own track, the count over the multiplier strip (x2 ... x10), the
// two endings (a full ride to the shoe scene, a short one that stops on the
// strip), and a level change in the middle of either.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "track/finale_world.h"

using game::Coach;
using game::OrlennaStage;
using game_test::FinaleWorld;
using CoachStage = game::Coach::CoachStage;
using Status = game::PlayerController::PlayerStatus;
using BarStatus = game::FinalProgressBar::ProgressBarStatus;

namespace {

// What the count pays for a progress p over a strip of 9 divisions: one
// division at its start and one more each ninth covered, at most nine.
int ExpectedMultiplier(float p) {
  if (!(p > 0)) return 1;
  return 1 + std::min(9, static_cast<int>(std::floor(9 * p)) + 1);
}

struct CoachTest : ::testing::Test {
  CoachTest() { fw.BuildCoach(); }
  // Rides until the coach leaves Move, noting every multiplier shown and
  // where the count started (metres along the coach's track).
  void Ride() {
    for (int i = 0; i < 60 * 30 && fw.coach->Stage() == CoachStage::Move; ++i) {
      fw.Step();
      // The count may start and, with nothing paid, end in the same frame.
      if (fw.coach->TotalLength() > 0 && countStart < 0) countStart = Along();
      if (!fw.multiplierLabel->text.empty()) shown.insert(fw.multiplierLabel->text);
      if (fw.leftConfetti->IsPlaying()) confettiSeen = true;
    }
  }
  float Along() { return fw.coachTrack->DistanceAtPercent(fw.coach->CurrentTrackPosition()); }
  int Total() { return game::GameManager::GetTotalCoinsCount(); }
  // The coin bar's count-up and flight after its EndAction, at most `seconds`.
  bool UntilBarEnds(double seconds = 8) {
    return fw.StepUntil([&] { return fw.final->Status() == BarStatus::End; }, static_cast<int>(seconds * 60));
  }

  FinaleWorld fw;
  float countStart = -1;
  std::set<std::string> shown;
  bool confettiSeen = false;
};

}  // namespace

TEST_F(CoachTest, TheCoachWaitsAtTheStartOfItsTrackAndTheLineIgnoresHerUntilArmed) {
  const platform::TrackSample s = fw.coachTrack->Sample(0);
  EXPECT_EQ(fw.coach->Node().Position(), s.position);
  EXPECT_TRUE(platform::SameRotation(fw.coach->Node().Rotation(), s.rotation));
  EXPECT_EQ(fw.coach->Stage(), CoachStage::Stand);
  EXPECT_EQ(fw.coach->SpentProgress, 0);
  EXPECT_EQ(fw.coach->ReachedMultiplier(), 1);
  EXPECT_EQ(fw.coach->TrackProgress(), 0);
  EXPECT_FALSE(fw.line->Activated());
  EXPECT_FALSE(fw.point->Activated());
}

TEST_F(CoachTest, ArrivalArmsTheLineAndWalksHerInSeatedThenTheCoachRunsWithTheFinalBar) {
  fw.SetHerProgress(OrlennaStage::Sport, 15);
  fw.Manager().StartGame();
  ASSERT_TRUE(fw.StepUntil([&] { return fw.point->Activated(); }, 400));
  EXPECT_TRUE(fw.line->Activated());
  EXPECT_EQ(fw.point->Player(), &fw.Her());
  EXPECT_EQ(fw.Her().Status(), Status::MoveToPoint);
  EXPECT_EQ(fw.cw.w.camera->Mode(), game::CameraController::ViewMode::Interpolation);

  // Door step, inside, seat; the coach starts when she sits.
  ASSERT_TRUE(fw.StepUntil([&] { return fw.coach->Stage() == CoachStage::Move; }, 60 * 20));
  EXPECT_EQ(fw.Her().Node().Parent(), &fw.coach->Node());
  EXPECT_NEAR(glm::length(fw.Her().Node().Position() - fw.coach->SitPoint()->Position() -
                          platform::Vec3{0, fw.Her().Height(), 0}),
              0, 0.05f);
  EXPECT_FLOAT_EQ(fw.coach->SpentProgress, fw.Her().Progress());
  EXPECT_TRUE(fw.coach->Moving());
  EXPECT_TRUE(fw.final->Enabled());
  EXPECT_EQ(fw.final->Status(), BarStatus::MoveUp);
  EXPECT_EQ(fw.final->CurrentCoach(), fw.coach);
  EXPECT_EQ(fw.final->PlayerCollectedCoins(), 15);

  // It speeds up by _acceleration a second up to _maxSpeed, turning its wheels.
  const platform::Quat wheel = fw.coach->_axis0->LocalRotation();
  fw.RunSeconds(1);
  EXPECT_NEAR(fw.coach->Speed(), 3, 0.06f);
  EXPECT_FALSE(platform::SameRotation(fw.coach->_axis0->LocalRotation(), wheel));
  fw.RunSeconds(1);
  EXPECT_EQ(fw.coach->Speed(), 5);
  EXPECT_GT(fw.coach->CurrentTrackPosition(), 0);
}

TEST_F(CoachTest, ASecondArrivalInTheSameAttemptIsIgnored) {
  fw.ArriveAndBoard();
  game::PlayerController* her = fw.point->Player();
  fw.point->Node().SetActive(false);
  fw.cw.StepWithPhysics();
  fw.point->Node().SetActive(true);
  fw.cw.StepWithPhysics();
  EXPECT_EQ(fw.point->Player(), her);
  EXPECT_EQ(fw.coach->Stage(), CoachStage::Move);
}

TEST_F(CoachTest, HalfProgressStopsShortOnTheStripWithMultiplierSixAndStillWins) {
  fw.SetHerProgress(OrlennaStage::Sport, 10.5f);
  const float p = fw.Her().Progress();
  ASSERT_NEAR(p, 0.503f, 0.001f);
  const int coins = fw.Her().CollectedCoins();
  const int total = Total();
  const int pending = fw.Her().TotalCoinsDelta();  // her coins on their way: stored with the victory
  fw.ArriveAndBoard();
  Ride();

  ASSERT_EQ(fw.coach->Stage(), CoachStage::OutboardingFail);
  EXPECT_FALSE(fw.coach->Moving());
  EXPECT_EQ(fw.coach->ReachedMultiplier(), 6);
  EXPECT_EQ(shown, (std::set<std::string>{"x1", "x2", "x3", "x4", "x5", "x6"}));
  EXPECT_TRUE(confettiSeen);
  EXPECT_NEAR(Along() - countStart, 9 * p, 0.12f);  // the paid length, to within a physics step
  EXPECT_FLOAT_EQ(fw.coach->StartLength(), 9 * p);
  EXPECT_EQ(fw.coach->Length(), 0);
  EXPECT_FALSE(fw.coach->InCountZone());
  EXPECT_FALSE(fw.coach->FullTrack());
  EXPECT_EQ(fw.coach->SpentProgress, 0);
  EXPECT_TRUE(fw.final->CoinsSetForThisRound());
  EXPECT_FALSE(fw.barHoster->ActiveSelf());
  EXPECT_EQ(fw.point->TotalPoints(), 6 * coins);

  // Only the wheels run down: 5 / (3 x 4) s at the default values.
  const double stopAt = fw.cw.w.game.Time();
  ASSERT_TRUE(fw.StepUntil([&] { return fw.coach->Stage() == CoachStage::Stand; }, 60));
  EXPECT_NEAR(fw.cw.w.game.Time() - stopAt, 5.0 / 12, 0.04);
  const float stoppedAt = Along();

  // She gets out, and a second after her walks the bar counts and she wins.
  ASSERT_TRUE(fw.StepUntil([&] { return fw.final->Status() == BarStatus::CollectedLabelScale; }, 60 * 15));
  EXPECT_EQ(fw.Her().Node().Parent(), fw.cw.w.root);
  EXPECT_EQ(Along(), stoppedAt);
  EXPECT_EQ(Total(), total);
  ASSERT_TRUE(UntilBarEnds());
  EXPECT_EQ(fw.collectedLabel->text, std::to_string(6 * coins));
  EXPECT_EQ(Total(), total + pending + 6 * coins);
  fw.RunSeconds(1);
  EXPECT_EQ(fw.cw.w.ui->CurState(), game::UIManager::State::Win);
  EXPECT_EQ(Total(), total + pending + 6 * coins);
}

TEST_F(CoachTest, FullProgressRidesToTheEndWithMultiplierTenAndPlaysTheShoeScene) {
  fw.SetHerProgress(OrlennaStage::FinalView, 37);
  ASSERT_EQ(fw.Her().Progress(), 1);
  const int coins = fw.Her().CollectedCoins();
  ASSERT_EQ(coins, 37);
  const int total = Total();
  const int pending = fw.Her().TotalCoinsDelta();  // her coins on their way: stored with the victory
  fw.ArriveAndBoard();
  Ride();

  ASSERT_EQ(fw.coach->Stage(), CoachStage::OutboardingVictory);
  EXPECT_EQ(fw.coach->CurrentTrackPosition(), 1);
  EXPECT_TRUE(fw.coach->FullTrack());
  EXPECT_EQ(fw.coach->ReachedMultiplier(), 10);
  EXPECT_EQ(shown.size(), 10u);
  EXPECT_TRUE(shown.count("x10"));
  EXPECT_TRUE(fw.final->CoinsSetForThisRound());
  EXPECT_EQ(fw.point->TotalPoints(), 370);

  // Out of the coach, in her final look, and on to the prince, who kneels with the shoe.
  ASSERT_TRUE(fw.StepUntil([&] { return fw.princeShoe->ActiveSelf(); }, 60 * 20));
  EXPECT_EQ(fw.Her().Stage(), OrlennaStage::FinalView);
  EXPECT_EQ(fw.Her().Node().Parent(), fw.cw.w.root);
  EXPECT_NEAR(glm::length(fw.Her().Node().Position() - fw.herFinalPoint->Position() -
                          platform::Vec3{0, fw.Her().Height(), 0}),
              0, 1e-4);

  // The fitting's animation event: the shoe flies for its flight time, spinning all the way.
  constexpr float flight = game::CoachPoint::SHOE_CINEMATIC_LENGTH;
  fw.point->FinalScene();
  EXPECT_TRUE(fw.magicShoe->ActiveSelf());
  EXPECT_TRUE(fw.shoeSparkles->IsPlaying());
  EXPECT_EQ(fw.cw.w.camera->Mode(), game::CameraController::ViewMode::MoveAndLook);
  const platform::Vec3 from = fw.magicShoe->Position();
  const platform::Quat spin = fw.magicShoe->Rotation();
  fw.RunSeconds(flight / 2);
  EXPECT_NEAR(fw.point->ShoeCinematicProgress(), 0.5f, 0.01f);
  const platform::Vec3 along = platform::Lerp(from, fw.shoePoint->Position(), fw.point->ShoeCinematicProgress());
  EXPECT_NEAR(glm::length(fw.magicShoe->Position() - along), 0, 1e-4);
  fw.point->FinalScene();  // a second call in the same attempt does nothing
  EXPECT_NEAR(fw.point->ShoeCinematicProgress(), 0.5f, 0.01f);
  const int frames = [&] {
    int n = 0;
    while (fw.point->ShoeCinematic() && n < 300) {
      fw.Step();
      ++n;
    }
    return n;
  }();
  EXPECT_NEAR(frames, flight / 2 * 60, 2);
  EXPECT_NEAR(platform::Angle(spin, fw.magicShoe->Rotation()), game::CoachPoint::SHOE_ROTATE_SPEED * flight, 0.5f);
  EXPECT_FALSE(fw.magicShoe->ActiveSelf());
  EXPECT_FALSE(fw.shoeSparkles->IsPlaying());
  EXPECT_TRUE(fw.crystalShoe->ActiveSelf());  // the prince put it on her

  // The end view: nudge, kiss, confetti and applause, then the coins and the victory.
  fw.RunSeconds(game::CoachPoint::END_VIEW_DELAY + 0.1f);
  EXPECT_TRUE(fw.point->PrincessCorrection());
  fw.RunSeconds(1);
  EXPECT_FALSE(fw.point->PrincessCorrection());
  EXPECT_FALSE(fw.endConfetti0->ActiveSelf());
  fw.RunSeconds(1.3);
  EXPECT_TRUE(fw.endConfetti0->ActiveSelf());
  EXPECT_TRUE(fw.endConfetti1->ActiveSelf());
  EXPECT_NE(fw.final->Status(), BarStatus::CollectedLabelScale);
  fw.RunSeconds(0.25);
  EXPECT_EQ(fw.final->Status(), BarStatus::CollectedLabelScale);
  EXPECT_EQ(Total(), total);
  ASSERT_TRUE(UntilBarEnds());
  EXPECT_EQ(Total(), total + pending + 370);
  fw.RunSeconds(1);
  EXPECT_EQ(fw.cw.w.ui->CurState(), game::UIManager::State::Win);
  EXPECT_EQ(Total(), total + pending + 370);
}

TEST_F(CoachTest, TheMultiplierFollowsTheProgressPaidFor) {
  const struct {
    OrlennaStage stage;
    float value;
  } cases[] = {{OrlennaStage::Dirty, 0}, {OrlennaStage::Dirty, 5}, {OrlennaStage::Sport, 15}, {OrlennaStage::Dress, 25}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.stage) << " value " << c.value);
    fw.Manager().LevelRestart(false);
    fw.SetHerProgress(c.stage, c.value);
    const float p = fw.Her().Progress();
    countStart = -1;
    fw.ArriveAndBoard();
    Ride();
    EXPECT_EQ(fw.coach->Stage(), CoachStage::OutboardingFail);
    EXPECT_EQ(fw.coach->ReachedMultiplier(), ExpectedMultiplier(p)) << "progress " << p;
    EXPECT_NEAR(Along() - countStart, 9 * p, 0.12f);
    // The wheels run down; the level is not restarted before her walks end.
    fw.StepUntil([&] { return fw.coach->Stage() == CoachStage::Stand; }, 60);
  }
}

TEST_F(CoachTest, WithoutCrossingTheLineTheRideEndsFullAtMultiplierOne) {
  FinaleWorld other;
  other.BuildCoach(30, 100);  // the line stands beyond the end of the track
  other.SetHerProgress(OrlennaStage::Sport, 12);
  other.ArriveAndBoard();
  ASSERT_TRUE(other.RideToTheEnd());
  EXPECT_EQ(other.coach->Stage(), CoachStage::OutboardingVictory);
  EXPECT_EQ(other.coach->ReachedMultiplier(), 1);
  EXPECT_TRUE(other.coach->FullTrack());
  EXPECT_TRUE(other.line->Activated());
}

TEST_F(CoachTest, BelowFiftyFramesASecondEveryPhysicsStepIsPaidForSoTheCoachStopsOnTime) {
  fw.SetHerProgress(OrlennaStage::Sport, 10.5f);
  const float p = fw.Her().Progress();
  fw.ArriveAndBoard();
  fw.Scene().GetTime().timeScale = 2;  // 1/30 s frames: one or two physics steps each
  Ride();
  fw.Scene().GetTime().timeScale = 1;
  ASSERT_EQ(fw.coach->Stage(), CoachStage::OutboardingFail);
  EXPECT_NEAR(Along() - countStart, 9 * p, 0.25f);  // to within one 1/30 s frame of travel
}

TEST_F(CoachTest, ALevelChangeMidRidePutsTheCoachBackAndArmsEverythingForANewAttempt) {
  fw.SetHerProgress(OrlennaStage::Sport, 15);
  fw.ArriveAndBoard();
  fw.RunSeconds(3);
  ASSERT_GT(fw.coach->CurrentTrackPosition(), 0);
  fw.Manager().LevelRestart(false);
  const platform::TrackSample s = fw.coachTrack->Sample(0);
  EXPECT_EQ(fw.coach->Node().Position(), s.position);
  EXPECT_EQ(fw.coach->CurrentTrackPosition(), 0);
  EXPECT_EQ(fw.coach->SpentProgress, 0);
  EXPECT_EQ(fw.coach->Stage(), CoachStage::Stand);
  EXPECT_EQ(fw.coach->Speed(), 0);
  EXPECT_FALSE(fw.coach->Moving());
  EXPECT_FALSE(fw.coach->InCountZone());
  EXPECT_EQ(fw.coach->ReachedMultiplier(), 1);
  EXPECT_NE(fw.Her().Node().Parent(), &fw.coach->Node());
  fw.RunSeconds(1);
  EXPECT_EQ(fw.coach->Node().Position(), s.position);  // it stays put until she boards again
  EXPECT_FALSE(fw.point->Activated());
  EXPECT_TRUE(fw.line->Activated());
  EXPECT_EQ(fw.final->Status(), BarStatus::Disabled);
  EXPECT_FALSE(fw.final->Enabled());

  // A new attempt runs the finale again from the start.
  fw.SetHerProgress(OrlennaStage::FinalView, 3);
  fw.ArriveAndBoard();
  Ride();
  EXPECT_EQ(fw.coach->Stage(), CoachStage::OutboardingVictory);
  EXPECT_EQ(fw.coach->ReachedMultiplier(), 10);
}

TEST_F(CoachTest, ALevelChangeDuringTheEndViewCancelsItsRemainingSteps) {
  fw.SetHerProgress(OrlennaStage::FinalView, 5);
  const int total = Total();
  fw.ArriveAndBoard();
  Ride();
  ASSERT_TRUE(fw.StepUntil([&] { return fw.princeShoe->ActiveSelf(); }, 60 * 20));
  fw.point->FinalScene();
  const platform::Vec3 shoeStart = fw.magicShoe->Position();
  fw.RunSeconds(3.5);  // the shoe has landed; the end view is under way
  ASSERT_FALSE(fw.point->ShoeCinematic());
  fw.Manager().LevelRestart(false);
  const int afterRestart = Total();  // her own coins reach the store at the restart
  EXPECT_EQ(afterRestart, total + 5);
  fw.RunSeconds(4);
  EXPECT_FALSE(fw.endConfetti0->ActiveSelf());
  EXPECT_EQ(fw.final->Status(), BarStatus::Disabled);
  EXPECT_EQ(fw.cw.w.ui->CurState(), game::UIManager::State::MainMenu);
  EXPECT_EQ(Total(), afterRestart);
  EXPECT_FALSE(fw.point->SceneEnded());
  EXPECT_FALSE(fw.point->PrincessCorrection());
  EXPECT_FALSE(fw.magicShoe->ActiveSelf());
  EXPECT_EQ(fw.magicShoe->Position(), shoeStart);
  EXPECT_FALSE(fw.princeShoe->ActiveSelf());
  EXPECT_EQ(fw.coach->Stage(), CoachStage::Stand);
  EXPECT_EQ(fw.coach->Node().Position(), fw.coachTrack->Sample(0).position);
}

TEST_F(CoachTest, ALevelChangeMidFlightOfTheShoeHidesItBackAtItsStart) {
  fw.SetHerProgress(OrlennaStage::FinalView, 5);
  fw.ArriveAndBoard();
  Ride();
  ASSERT_TRUE(fw.StepUntil([&] { return fw.princeShoe->ActiveSelf(); }, 60 * 20));
  const platform::Vec3 shoeStart = fw.magicShoe->Position();
  fw.point->FinalScene();
  fw.RunSeconds(1);
  ASSERT_TRUE(fw.point->ShoeCinematic());
  fw.Manager().LevelRestart(false);
  EXPECT_FALSE(fw.point->ShoeCinematic());
  EXPECT_FALSE(fw.magicShoe->ActiveSelf());
  EXPECT_EQ(fw.magicShoe->Position(), shoeStart);
  EXPECT_FALSE(fw.shoeSparkles->IsPlaying());
  fw.RunSeconds(3);
  EXPECT_FALSE(fw.princeShoe->ActiveSelf());  // no late OnShoeClothed
  EXPECT_EQ(fw.cw.w.ui->CurState(), game::UIManager::State::MainMenu);
}

TEST_F(CoachTest, TheStripIsNineMetresPerUnitOfTheLinesYScaleInItsOwnDivisions) {
  FinaleWorld other;
  other.BuildCoach(40, 10, 2, 4);
  other.SetHerProgress(OrlennaStage::Sport, 12);
  const float p = other.Her().Progress();
  other.ArriveAndBoard();
  ASSERT_TRUE(other.StepUntil([&] { return other.coach->InCountZone(); }, 60 * 10));
  EXPECT_FALSE(other.line->Activated());  // fires once per arming
  EXPECT_FLOAT_EQ(other.coach->TotalLength(), 18);
  EXPECT_EQ(other.coach->DivisionsCount(), 4);
  EXPECT_FLOAT_EQ(other.coach->StartLength(), 18 * p);
  ASSERT_TRUE(other.RideToTheEnd());
  EXPECT_EQ(other.coach->ReachedMultiplier(), 1 + 3);  // a quarter, a half: p is about 0.53
}
