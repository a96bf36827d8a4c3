// The pass rules of the deferred-operation processor: a pass either runs an
// item or advances its counters, frame and time periods, one-shot and
// repeating items, removal, failures and items added during a pass.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/headless_game.h"
#include "platform/log/log.h"
#include "services/processor_deferred_operation.h"

using game::DeferredAction;
using game::ProcessorDeferredOperation;

namespace {

// Adds actions to the processor and records when they run. Many tests drive it by hand: Passes()
// raises the pass number on both counters, then calls RunPass, and Counter stores that number on
// each call, so a whole schedule can be compared as a list. Others step the game, where the
// processor runs from the frame update and only the number or time of the hits matters. Hit()
// builds a new action on each call, and Remove finds an item by an equal action, not by a handle.
constexpr float kDt = 1.0f / 60.0f;

// A component receiver, so actions are (receiver, method) pairs as in the game.
class Counter : public platform::Component {
 public:
  void Hit() { hits.push_back(pass); }
  void Fail() {
    hits.push_back(pass);
    throw std::runtime_error("broken");
  }
  std::vector<int> hits;  // pass numbers at which it ran
  int pass = 0;
};

struct ProcessorTest : ::testing::Test {
  ProcessorTest() {
    processor = game.Scene().CreateNode("Processor")->AddComponent<ProcessorDeferredOperation>();
    counter = game.Scene().CreateNode("Counter")->AddComponent<Counter>();
    other = game.Scene().CreateNode("Other")->AddComponent<Counter>();
  }
  // Passes driven directly, numbered from 1 after the adding.
  void Passes(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) {
      ++counter->pass;
      ++other->pass;
      processor->RunPass(dt, dt);
    }
  }
  DeferredAction Hit() { return DeferredAction::Bind<&Counter::Hit>(counter); }

  game_test::HeadlessGame game;
  ProcessorDeferredOperation* processor;
  Counter* counter;
  Counter* other;
};

}  // namespace

TEST_F(ProcessorTest, EachProcessorBecomesDefaultWhenConstructed) {
  EXPECT_EQ(ProcessorDeferredOperation::Default(), processor);
  auto* second = game.Scene().CreateNode("Second")->AddComponent<ProcessorDeferredOperation>();
  EXPECT_EQ(ProcessorDeferredOperation::Default(), second);
}

TEST_F(ProcessorTest, PeriodAndFrameCountDecideTheRunningPasses) {
  struct Case {
    const char* what;
    std::function<void(ProcessorDeferredOperation&, DeferredAction)> add;
    std::vector<int> expected;  // passes 1..12
  };
  // An integer period counts passes and a float one seconds, and the pass that runs an item does
  // not count towards its next period. With 3, passes 1 to 3 count and pass 4 runs, which gives 4,
  // 8, 12. With 0.04 s at 1/60 s a pass, two passes make 0.033, still short, and the third makes
  // 0.05, so pass 4 runs. Without a period one pass is counted, hence every second pass.
  const std::vector<Case> cases = {
      {"Add(a, true, false, 0): next pass, then gone", [](auto& p, auto a) { p.Add(a, true, false, 0.0f); }, {1}},
      {"Add(a, true): second pass, then gone", [](auto& p, auto a) { p.Add(a, true); }, {2}},
      {"Add(a, false): every second pass", [](auto& p, auto a) { p.Add(a, false); }, {2, 4, 6, 8, 10, 12}},
      {"Add(a, false, 3): passes 4, 8, 12", [](auto& p, auto a) { p.Add(a, false, 3); }, {4, 8, 12}},
      {"Add(a, false, 0): every pass", [](auto& p, auto a) { p.Add(a, false, 0); }, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {"Add(a, false, false, 0.04): three frames counted, then runs", [](auto& p, auto a) { p.Add(a, false, false, 0.04f); },
       {4, 8, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counter->hits.clear();
    counter->pass = 0;
    other->pass = 0;
    c.add(*processor, Hit());
    Passes(12);
    EXPECT_EQ(counter->hits, c.expected);
    // A repeating item would otherwise leak into the next case, which shares this processor; for a
    // one-shot that has run, this finds nothing.
    processor->Remove(Hit());
    EXPECT_EQ(processor->Count(), 0u);
  }
}

TEST_F(ProcessorTest, OneSecondOneShotAtSixtyFramesRunsOnceAboutASecondLater) {
  processor->Add(Hit(), true, false, 1.0f);
  const double start = game.Time();
  double ranAt = -1;
  // Three seconds of frames, so an item that wrongly repeated would be seen more than once.
  for (int frame = 0; frame < 180; ++frame) {
    game.Step();
    if (ranAt < 0 && !counter->hits.empty()) ranAt = game.Time() - start;
  }
  ASSERT_EQ(counter->hits.size(), 1u);
  // The run needs a pass of its own after the counted ones, so it may land slightly past one
  // second.
  EXPECT_NEAR(ranAt, 1.0, 2.5 * kDt);
  EXPECT_EQ(processor->Count(), 0u);
}

TEST_F(ProcessorTest, UnscaledItemsCountRealTimeWhileTheGameIsPaused) {
  game.Scene().GetTime().timeScale = 0;
  processor->Add(Hit(), true, false, 0.5f);                                        // scaled: never due
  processor->Add(DeferredAction::Bind<&Counter::Hit>(other), true, true, 0.5f);  // unscaled
  // One second of real time, twice the period, while scaled time stands still.
  game.Step(60);
  EXPECT_TRUE(counter->hits.empty());
  EXPECT_EQ(other->hits.size(), 1u);
}

TEST_F(ProcessorTest, RemoveTakesOnlyTheFirstOfTwoEqualItems) {
  processor->Add(Hit(), false, 0);
  processor->Add(Hit(), false, 0);
  processor->Remove(Hit());
  EXPECT_EQ(processor->Count(), 1u);
  Passes(1);
  EXPECT_EQ(counter->hits.size(), 1u);
  processor->Remove(DeferredAction::Bind<&Counter::Hit>(other));  // none: nothing happens
  EXPECT_EQ(processor->Count(), 1u);
}

TEST_F(ProcessorTest, AFailingRepeatingActionStopsForGoodAndThePassGoesOn) {
  platform::LogCapture log;
  // Added first, so that the second action's hit in pass 1 shows the exception does not end the
  // pass.
  processor->Add(DeferredAction::Bind<&Counter::Fail>(counter), false, 0);
  processor->Add(DeferredAction::Bind<&Counter::Hit>(other), false, 0);
  Passes(3);
  EXPECT_EQ(counter->hits, (std::vector<int>{1}));
  EXPECT_EQ(other->hits, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(processor->Count(), 1u);
  EXPECT_TRUE(log.Contains("a deferred action failed and is dropped: broken"));
}

TEST_F(ProcessorTest, AnItemAddedDuringAPassIsVisitedInThatPass) {
  int ranNested = 0;
  // The callback extends the list while RunPass is walking it, so the walk has to tolerate growth;
  // with a period of 0 the new item is due at its first visit.
  processor->Add(DeferredAction::Keyed(this, [&] {
                   processor->Add(DeferredAction::Keyed(&ranNested, [&] { ++ranNested; }), true, false, 0.0f);
                 }),
                 true, false, 0.0f);
  Passes(1);
  EXPECT_EQ(ranNested, 1);
  EXPECT_EQ(processor->Count(), 0u);
}

TEST_F(ProcessorTest, AnActionWhoseReceiverIsGoneIsDroppedWithoutACall) {
  processor->Add(Hit(), false, 0);
  game.Scene().Destroy(&counter->Node());
  game.Step();  // the destruction happens at the end of this frame
  // The counter pointer dangles from here on, so the test checks only the item count.
  processor->RunPass(kDt, kDt);
  EXPECT_EQ(processor->Count(), 0u);
}

TEST_F(ProcessorTest, RunsOncePerFrameInTheFrameUpdate) {
  processor->Add(Hit(), false, 0);
  game.Step(5);
  EXPECT_EQ(counter->hits.size(), 5u);
}
