// State time arithmetic: advancing, wrapping, exit times and which events a
// step crosses, as tables.
#include "platform/animation/playback_time.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

TEST(PlaybackTime, AdvanceNormaliseAndSample) {
  // Elapsed time, delta and length are in seconds, and the three expected values follow one
  // another: the advanced time, that time divided by the length, and the point in the clip to
  // sample.
  struct Case {
    const char* name;
    double elapsed, delta, length;
    bool loop;
    double expectElapsed;
    float expectNormalized;
    double expectSample;
  };
  // A one-shot is clamped to 0 and its length, while a loop runs on and wraps only for sampling.
  // In the two-second row 3 + 2 = 5 is kept, 5 / 2 gives 2.5, and the sample lies at 5 - 4 = 1.
  // Running backwards to -0.25 samples 0.75.
  const Case cases[] = {
      {"one-shot moves", 0.25, 0.5, 1, false, 0.75, 0.75f, 0.75},
      {"one-shot holds at its end", 0.75, 0.5, 1, false, 1.0, 1.0f, 1.0},
      {"one-shot backwards holds at 0", 0.25, -0.5, 1, false, 0.0, 0.0f, 0.0},
      {"loop runs past its length", 0.75, 0.5, 1, true, 1.25, 1.25f, 0.25},
      {"loop of two seconds", 3.0, 2.0, 2, true, 5.0, 2.5f, 1.0},
      {"loop backwards wraps into the clip", 0.25, -0.5, 1, true, -0.25, -0.25f, 0.75},
      {"no length reads as ended", 0.0, 0.5, 0, true, 0.0, 1.0f, 0.0},
  };
  for (const Case& c : cases) {
    const double e = AdvanceStateTime(c.elapsed, c.delta, c.length, c.loop);
    EXPECT_DOUBLE_EQ(e, c.expectElapsed) << c.name;
    EXPECT_FLOAT_EQ(NormalizedStateTime(e, c.length), c.expectNormalized) << c.name;
    EXPECT_NEAR(ClipSampleTime(e, c.length, c.loop), c.expectSample, 1e-12) << c.name;
  }
}

TEST(PlaybackTime, ExitTimes) {
  struct Case {
    const char* name;
    double before, after;
    float exit;
    bool loop;
    bool reached;
  };
  // For a one-shot it is enough that the time after the step is at or past the exit. A loop must
  // cross an exit point within the step: 2.45 to 2.55 passes 2.5, which is 0.5 in the third cycle,
  // while 0.6 to 0.9 passes neither 0.5 nor 1.5.
  const Case cases[] = {
      {"one-shot before", 0.5, 0.7, 0.75f, false, false},
      {"one-shot crossing", 0.7, 0.8, 0.75f, false, true},
      {"one-shot stays reached", 1.0, 1.0, 0.75f, false, true},
      {"one-shot exactly on it", 0.5, 0.75, 0.75f, false, true},
      {"loop crossing in the first cycle", 0.4, 0.6, 0.5f, true, true},
      {"loop past it waits for the next cycle", 0.6, 0.9, 0.5f, true, false},
      {"loop crossing in a later cycle", 2.45, 2.55, 0.5f, true, true},
      {"loop exit 0 fires on the wrap", 0.95, 1.05, 0.0f, true, true},
      {"loop exit 0 does not fire at entry", 0.0, 0.0, 0.0f, true, false},
      {"loop exit past 1 is reached once there", 1.9, 3.0, 1.5f, true, true},
      {"loop exit past 1 not yet", 0.2, 1.4, 1.5f, true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(ExitTimeReached(c.before, c.after, c.exit, c.loop), c.reached) << c.name;
}

std::vector<int> Crossed(const std::vector<float>& times, double length, bool loop, double from, double to,
                         bool includeFrom) {
  std::vector<int> out;
  VisitCrossedEvents(std::span<const float>(times), length, loop, from, to, includeFrom, [&](size_t i) {
    out.push_back(static_cast<int>(i));
    // Returning true asks for the next event, so all crossed events are collected in the order
    // they are visited.
    return true;
  });
  return out;
}

TEST(PlaybackTime, CrossedEventsInPlaybackOrder) {
  const std::vector<float> times = {0.0f, 0.5f, 1.0f};  // sorted, in a one-second clip
  struct Case {
    const char* name;
    bool loop;
    double from, to;
    bool includeFrom;
    std::vector<int> expected;
  };
  // The start of a range is excluded unless includeFrom is set, and its end is included. On a loop
  // the event at 1 and the next cycle's event at 0 share one moment: forwards the end comes first,
  // {2, 0}, and backwards the order turns round, {0, 2}.
  const Case cases[] = {
      {"start of a range is excluded", false, 0.0, 0.5, false, {1}},
      {"entry point included", false, 0.0, 0.0, true, {0}},
      {"one-shot end", false, 0.75, 1.0, false, {2}},
      {"one-shot held at the end fires nothing", false, 1.0, 1.0, false, {}},
      {"loop wrap fires the end and the next start", true, 0.75, 1.25, false, {2, 0}},
      {"three cycles in one step", true, 0.25, 3.25, false, {1, 2, 0, 1, 2, 0, 1, 2, 0}},
      {"backwards", false, 1.0, 0.25, false, {1}},
      {"backwards across a loop wrap", true, 1.25, 0.75, false, {0, 2}},
      {"no movement", true, 0.5, 0.5, false, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Crossed(times, 1.0, c.loop, c.from, c.to, c.includeFrom), c.expected) << c.name;
}

TEST(PlaybackTime, ConsecutiveStepsNeverFireAnEventTwiceOrSkipIt) {
  // Awkward step sizes over many cycles: each event fires exactly once per cycle.
  const std::vector<float> times = {0.0f, 0.1f, 0.3333f, 0.7f};
  const double length = 0.7;
  int fired = 0;
  double t = 0;
  for (int step = 0; step < 1000; ++step) {
    // Steps run from 0.0173 to 0.1211 seconds and do not divide the length evenly, so wraps fall
    // at ever different places within a step.
    const double next = t + 0.0173 * (1 + step % 7);
    // Each range starts where the last one ended. As the start is excluded and the end included,
    // an event on the seam belongs to exactly one step.
    fired += static_cast<int>(Crossed(times, length, true, t, next, false).size());
    t = next;
  }
  // Oracle: every (cycle, event) whose absolute time lies in (0, t].
  int expected = 0;
  for (int k = 0; k * length <= t; ++k)
    for (float e : times) expected += (k * length + e > 0 && k * length + e <= t) ? 1 : 0;
  EXPECT_EQ(fired, expected);
  // Guards against two empty counts agreeing: about 69 seconds is nearly 99 cycles of four events.
  EXPECT_GT(expected, 300);
}

TEST(PlaybackTime, StopsWhenTheVisitorAsks) {
  const std::vector<float> times = {0.1f, 0.2f, 0.3f};
  int seen = 0;
  const bool finished = VisitCrossedEvents(std::span<const float>(times), 1.0, false, 0.0, 1.0, false, [&](size_t) {
    // Continues after the first event and stops at the second, so the third is not visited and the
    // call returns false.
    return ++seen < 2;
  });
  EXPECT_FALSE(finished);
  EXPECT_EQ(seen, 2);
}

TEST(PlaybackTime, AbsurdSpeedsFireABoundedNumberOfCycles) {
  const std::vector<float> times = {0.005f};
  // 100000 cycles crossed; only the last few (the final one partly) fire.
  const size_t fired = Crossed(times, 0.01, true, 0.0, 1000.0, false).size();
  // With one event per cycle the number fired equals the number of cycles visited. The lower bound
  // is one less because the last cycle may be only partly covered.
  EXPECT_LE(fired, static_cast<size_t>(MAX_EVENT_CYCLES_PER_STEP));
  EXPECT_GE(fired, static_cast<size_t>(MAX_EVENT_CYCLES_PER_STEP - 1));
}

}  // namespace
}  // namespace platform
