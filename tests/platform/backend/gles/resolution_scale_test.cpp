// The scene's resolution scale under made-up frame times: it steps down
// through a run of long frames, back up when frames show spare time, holds
// in between, and under a waiting vsync probes upwards ever less often when
// a rise does not hold.
#include <gtest/gtest.h>

#include "platform/backend/gles/resolution_scale.h"

namespace platform {
namespace {

constexpr double kPeriod = 1.0 / 60.0;

void Frames(ResolutionScale& s, int count, double seconds) {
  for (int i = 0; i < count; ++i) s.AfterFrame(seconds, 60);
}

TEST(ResolutionScaleTest, LongFramesStepDownToTheSmallestAndShortOnesBackUp) {
  ResolutionScale s;
  EXPECT_EQ(s.Scale(), 1.0f);
  Frames(s, ResolutionScale::WINDOW_FRAMES - 1, 2 * kPeriod);
  EXPECT_EQ(s.Scale(), 1.0f) << "one window of long frames is needed before a drop";
  Frames(s, 1, 2 * kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::STEPS[1]);
  Frames(s, 20 * ResolutionScale::WINDOW_FRAMES, 2 * kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::MIN_SCALE);
  // Frames on time but without spare time: the scale holds.
  Frames(s, 20 * ResolutionScale::WINDOW_FRAMES, 0.9 * kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::MIN_SCALE);
  Frames(s, ResolutionScale::WINDOW_FRAMES, 0.5 * kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::STEPS[ResolutionScale::STEPS.size() - 2]) << "one step at a time";
  Frames(s, 20 * ResolutionScale::WINDOW_FRAMES, 0.5 * kPeriod);
  EXPECT_EQ(s.Scale(), 1.0f);
}

TEST(ResolutionScaleTest, AFewSlowFramesInAWindowDoNotDrop) {
  ResolutionScale s;
  for (int i = 0; i < 10 * ResolutionScale::WINDOW_FRAMES; ++i) s.AfterFrame(i % 4 == 0 ? 3 * kPeriod : kPeriod, 60);
  EXPECT_EQ(s.Scale(), 1.0f);
}

TEST(ResolutionScaleTest, UnderAWaitingVsyncRisesByProbingAndBacksOff) {
  ResolutionScale s;
  s.SetFrameTimeShowsSpare(false);
  Frames(s, ResolutionScale::WINDOW_FRAMES, 2 * kPeriod);
  ASSERT_EQ(s.Scale(), ResolutionScale::STEPS[1]);
  // Frames held to the period: no rise before the probe time...
  const int probeFrames = static_cast<int>(ResolutionScale::PROBE_SECONDS / kPeriod);
  Frames(s, probeFrames - 5, kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::STEPS[1]);
  Frames(s, 10, kPeriod);
  ASSERT_EQ(s.Scale(), 1.0f) << "a probe after frames on time";
  // ... which does not hold: back down, and the next probe waits twice as long.
  Frames(s, ResolutionScale::WINDOW_FRAMES, 2 * kPeriod);
  ASSERT_EQ(s.Scale(), ResolutionScale::STEPS[1]);
  Frames(s, probeFrames + 10, kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::STEPS[1]);
  Frames(s, probeFrames, kPeriod);
  EXPECT_EQ(s.Scale(), 1.0f);
}

TEST(ResolutionScaleTest, AFixedScaleIgnoresFrameTimes) {
  ResolutionScale s;
  s.SetFixed(0.1f);
  EXPECT_EQ(s.Scale(), ResolutionScale::MIN_SCALE) << "clamped";
  Frames(s, 100, 0.2 * kPeriod);
  EXPECT_EQ(s.Scale(), ResolutionScale::MIN_SCALE);
  s.SetFixed(1);
  Frames(s, 100, 5 * kPeriod);
  EXPECT_EQ(s.Scale(), 1.0f);
  s.SetFixed(0);
  Frames(s, ResolutionScale::WINDOW_FRAMES, 5 * kPeriod);
  EXPECT_LT(s.Scale(), 1.0f);
}

}  // namespace
}  // namespace platform
