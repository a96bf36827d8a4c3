// The steering maths on its own: path-blocker lanes, the eased sideways
// slide and the body turn, as tables of cases.
#include <gtest/gtest.h>

#include <cmath>

#include "heroine/blocker_info.h"
#include "heroine/orlenna_stage_extension.h"
#include "heroine/steering.h"
#include "platform/math/math.h"

namespace {

using game::BlockerInfo;
namespace steering = game::steering;

constexpr float kDt = 1.0f / 60.0f;
const BlockerInfo kBand{0.3f, 0.5f};  // lanes 0.3..0.8 either side, centre 0.55

// Frames of the blocker's pull until the target stops changing.
float SettleBlocked(float shift, float target, int maxFrames = 600) {
  for (int i = 0; i < maxFrames; ++i) {
    const float next = steering::BlockedTarget(shift, target, kBand, kDt);
    if (next == target) break;
    target = next;
  }
  return target;
}

TEST(BlockerInfo, DerivesTheLaneEndAndCentre) {
  EXPECT_FLOAT_EQ(kBand.EndVal(), 0.8f);
  EXPECT_FLOAT_EQ(kBand.Center(), 0.55f);
}

TEST(BlockedTarget, DrivesTheTargetIntoTheLaneOnHerSideAndStopsAtItsEdge) {
  struct Case {
    float shift, target;
    float low, high;  // where it settles
  };
  const Case cases[] = {
      {0.2f, 0.1f, 0.3f, 0.3f + kDt},     // rises, stops just above the inner edge
      {0.2f, 0.6f, 0.6f, 0.6f},           // inside the lane: stays
      {0.2f, 0.9f, 0.8f - kDt, 0.8f},     // falls, stops just below the outer edge
      {-0.2f, -0.1f, -0.3f - kDt, -0.3f}, // mirrored on the left
      {-0.2f, -0.6f, -0.6f, -0.6f},
      {-0.2f, -0.9f, -0.8f, -0.8f + kDt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shift " << c.shift << " target " << c.target);
    const float settled = SettleBlocked(c.shift, c.target);
    EXPECT_GE(settled, c.low);
    EXPECT_LE(settled, c.high);
  }
}

TEST(BlockedTarget, MovesAtOneUnitPerSecond) {
  EXPECT_NEAR(steering::BlockedTarget(0.2f, 0.1f, kBand, kDt), 0.1f + kDt, 1e-6f);
  EXPECT_NEAR(steering::BlockedTarget(0.2f, 0.95f, kBand, 0.5f), 0.55f, 1e-6f);  // never past the centre
}

TEST(BlockedTarget, RefusesToCrossTheCentreAndDrivesAZeroTargetToTheLeftLane) {
  // On the right (0 counts as right), a target on the left is reset to 0 and
  // then driven left: from the centre she goes to the left lane.
  EXPECT_NEAR(steering::BlockedTarget(0.5f, -0.6f, kBand, kDt), -kDt, 1e-6f);
  EXPECT_NEAR(steering::BlockedTarget(0.0f, -0.6f, kBand, kDt), -kDt, 1e-6f);
  EXPECT_NEAR(steering::BlockedTarget(0.0f, 0.0f, kBand, kDt), -kDt, 1e-6f);
  // On the left a target on the right is reset to 0 and driven left as well:
  // from the left she cannot cross to the right.
  EXPECT_NEAR(steering::BlockedTarget(-0.5f, 0.6f, kBand, kDt), -kDt, 1e-6f);
  // Right of the centre, a target on the right is free to stay in its lane.
  EXPECT_FLOAT_EQ(steering::BlockedTarget(0.0f, 0.5f, kBand, kDt), 0.5f);
}

TEST(ShiftTowards, StepsByTheSquareAndTheRateOfTheRemainingDistanceAndLandsExactly) {
  struct Case {
    float shift, target, speed, rate, dt, expected;
  };
  const Case cases[] = {
      {0, 1, 1, 0, 0.1f, 0.1f},          // 1^2 * 0.1
      {0, 0.5f, 1, 0, 0.1f, 0.025f},     // 0.25 * 0.1: eases in when close
      {0, -1, 2, 0, 0.1f, -0.2f},        // ShiftSpeed scales the step
      {0.3f, 0.3f, 1, 8, 0.1f, 0.3f},    // arrived: unchanged
      {0, 1, 100, 0, 0.1f, 1},           // a step longer than the gap lands on it
      {0, 0.5f, 0, 8, 0.1f, 0.4f},       // the rate alone: 0.5 * 8 * 0.1
      {0, 0.5f, 1, 8, 0.1f, 0.425f},     // both terms add
      {0, -0.1f, 1.2f, 8, 0.05f, -0.0406f},  // a short move answers through the rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shift << " -> " << c.target);
    EXPECT_NEAR(steering::ShiftTowards(c.shift, c.target, c.speed, c.rate, c.dt), c.expected, 1e-6f);
  }
  // A rate of 0 is the square law to the bit (recordings of it replay).
  const float b = 0.37f, dt = 1.0f / 60.0f;
  EXPECT_EQ(steering::ShiftTowards(0, b, 1.2f, 0, dt), platform::MoveTowards(0, b, b * b * dt * 1.2f));
}

TEST(TurnTargetFor, AsksForATurnTowardsTheMoveScaledAndClamped) {
  struct Case {
    float diff, limit, cf;
    bool wanted;
    float target;
  };
  const Case cases[] = {
      {0.005f, 0.01f, 1, false, 0},  // below the limit: no new turn
      {-0.1f, 0.01f, 1, true, 1},    // target right of her: turns right, clamped to 1
      {0.1f, 0.01f, 1, true, -1},    // target left of her: turns left
      {-0.6f, 0.5f, 1, true, 0.72f},    // 0.36 / 0.5
      {-0.5f, 0.5f, 0.5f, true, 0.25f}, // the coefficient scales it
      {0.0f, 0.0f, 1, false, 0},     // zero limit, no move: no turn (no 0/0)
      {-0.2f, 0.0f, 1, true, 1},     // zero limit: the full turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "diff " << c.diff << " limit " << c.limit);
    const steering::TurnRequest r = steering::TurnTargetFor(c.diff, c.limit, c.cf);
    EXPECT_EQ(r.wanted, c.wanted);
    if (c.wanted) EXPECT_NEAR(r.target, c.target, 1e-6f);
  }
}

TEST(TurnTargetDiffers, TakesANewTargetAboveOnePercentAndAlwaysFromZero) {
  EXPECT_TRUE(steering::TurnTargetDiffers(0, 0.5f));
  EXPECT_TRUE(steering::TurnTargetDiffers(0, 0));
  EXPECT_FALSE(steering::TurnTargetDiffers(0.5f, 0.504f));
  EXPECT_TRUE(steering::TurnTargetDiffers(0.5f, 0.51f));
  EXPECT_TRUE(steering::TurnTargetDiffers(0.5f, -0.5f));
}

TEST(AdvanceTurn, LeansToTheTargetThenSwingsBackAtTheBackSpeedAndSettles) {
  steering::BodyTurn turn{0, 0.5f, false};
  // Towards 0.5 at 4 per second: 0.125 s.
  int frames = 0;
  while (turn.target != 0 && frames < 100) {
    steering::AdvanceTurn(turn, 4, 6, kDt);
    ++frames;
  }
  EXPECT_EQ(frames, 8);  // ceil(0.5 / (4 / 60))
  EXPECT_FLOAT_EQ(turn.rotation, 0.5f);
  EXPECT_FALSE(turn.reached);
  // Back to 0 at 6 per second.
  steering::AdvanceTurn(turn, 4, 6, kDt);
  EXPECT_NEAR(turn.rotation, 0.5f - 0.1f, 1e-6f);
  while (!turn.reached && frames < 200) {
    steering::AdvanceTurn(turn, 4, 6, kDt);
    ++frames;
  }
  EXPECT_TRUE(turn.reached);
  EXPECT_EQ(turn.rotation, 0);
  // Settled: nothing moves until a new target restarts it.
  steering::AdvanceTurn(turn, 4, 6, kDt);
  EXPECT_EQ(turn.rotation, 0);
}

TEST(GetWalkAnimationKey, NamesTheWalkOfEachStageAndIdleForAnythingElse) {
  using game::OrlennaStage;
  using game::OrlennaStageExtension;
  EXPECT_EQ(OrlennaStageExtension::GetWalkAnimationKey(OrlennaStage::Dirty), "Walk0");
  EXPECT_EQ(OrlennaStageExtension::GetWalkAnimationKey(OrlennaStage::Sport), "Run");
  EXPECT_EQ(OrlennaStageExtension::GetWalkAnimationKey(OrlennaStage::Dress), "Walk1");
  EXPECT_EQ(OrlennaStageExtension::GetWalkAnimationKey(OrlennaStage::FinalView), "Walk2");
  EXPECT_EQ(OrlennaStageExtension::GetWalkAnimationKey(static_cast<OrlennaStage>(7)), "Idle");
}

}  // namespace
