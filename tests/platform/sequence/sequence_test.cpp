// Timed sequences: waits in scaled time and frames, nesting, ownership and
// cancellation (including cancelling the sequence that is running). Run under
// AddressSanitizer in CI: most faults here are use-after-free of frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/sequence/frame_pool.h"

using namespace platform;

namespace {

struct Runner : Component {
  std::vector<std::string> log;
  // Filled by the test from StartSequence's return value; 0 is what a refused start returns.
  SequenceId self = 0;

  Sequence WaitThenLog(float seconds, std::string what) {
    co_await WaitSeconds(seconds);
    log.push_back(what);
  }
  Sequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("f" + std::to_string(i));
      co_await NextFrame();
    }
    log.push_back("done");
  }
  Sequence Child(std::string tag) {
    log.push_back(tag + ".in");
    co_await WaitSeconds(0.1f);
    log.push_back(tag + ".out");
  }
  Sequence Parent() {
    log.push_back("p.begin");
    co_await Child("c1");
    co_await Child("c2");
    log.push_back("p.end");
  }
  Sequence CancelsItself() {
    co_await NextFrame();
    log.push_back("before");
    StopSequence(self);
    co_await NextFrame();
    log.push_back("after");  // never reached
  }
  Sequence StopsAll() {
    co_await NextFrame();
    StopAllSequences();
    log.push_back("stopper.still.runs.to.suspend");
    co_await NextFrame();
    log.push_back("never");
  }
  // Logs at the end of each of `n` frames, with the frame number and
  // whether its frame callback had already run.
  Sequence AtFrameEnds(int n) {
    for (int i = 0; i < n; ++i) {
      co_await EndOfFrame();
      log.push_back("end" + std::to_string(GetScene().GetTime().frameCount) + (framed ? "+" : "-"));
      framed = false;
    }
  }
  void OnFrame() override { framed = true; }
  bool framed = false;
  // Holds a resource whose destructor must run when the frame is destroyed.
  Sequence Holding(std::shared_ptr<int> resource) {
    co_await WaitSeconds(100.0f);
    log.push_back("never");
  }
};

struct SequenceTest : ::testing::Test {
  Scene scene;
  // Uses scene in its initializer, so it must stay declared after it.
  Runner* runner = scene.CreateNode("r")->AddComponent<Runner>();
  void Step(int frames = 1, float dt = 0.05f) {
    for (int i = 0; i < frames; ++i) scene.Frame(dt);
  }
};

}  // namespace

TEST_F(SequenceTest, StartRunsAtOnceUpToTheFirstWaitAndSecondsAreScaledTime) {
  runner->StartSequence(runner->WaitThenLog(0.3f, "a"));
  EXPECT_TRUE(runner->log.empty());
  Step(5);  // 0.25 s
  EXPECT_TRUE(runner->log.empty());
  Step(1);  // 0.30 s
  EXPECT_EQ(runner->log, (std::vector<std::string>{"a"}));

  scene.GetTime().timeScale = 0.5f;
  runner->StartSequence(runner->WaitThenLog(0.1f, "b"));
  // Each 0.05 s step counts as 0.025 s at half speed; the fourth one reaches the 0.1 s wait.
  Step(3);  // 0.075 s of scaled time
  EXPECT_EQ(runner->log.size(), 1u);
  Step(1);
  EXPECT_EQ(runner->log.back(), "b");
}

TEST_F(SequenceTest, ZeroWaitAndNextFrameResumeInALaterFrameOnly) {
  runner->StartSequence(runner->Frames(2));
  EXPECT_EQ(runner->log, (std::vector<std::string>{"f0"}));
  runner->StartSequence(runner->WaitThenLog(0.0f, "zero"));
  // Even a wait of zero seconds suspends, so "zero" is not logged during the start call.
  EXPECT_EQ(runner->log.size(), 1u);
  Step();
  EXPECT_EQ(runner->log, (std::vector<std::string>{"f0", "f1", "zero"}));
  Step();
  EXPECT_EQ(runner->log.back(), "done");
}

TEST_F(SequenceTest, EndOfFrameResumesAfterTheFramesCallbacksOncePerFrame) {
  Step();  // the runner has started and gets frame callbacks
  runner->StartSequence(runner->AtFrameEnds(2));
  EXPECT_TRUE(runner->log.empty());
  scene.RunFrame(0.05f);
  EXPECT_TRUE(runner->log.empty()) << "not before the frame is over";
  scene.EndFrame();
  EXPECT_EQ(runner->log, (std::vector<std::string>{"end2+"}));
  Step();  // waiting again at a frame's end waits for the next one
  EXPECT_EQ(runner->log, (std::vector<std::string>{"end2+", "end3+"}));
  Step();
  EXPECT_EQ(runner->log.size(), 2u);

  // What it destroys goes at that frame's end, as if destroyed in the frame.
  struct Destroyer : Component {
    SceneNode* victim = nullptr;
    Sequence DestroyAtEnd() {
      co_await EndOfFrame();
      GetScene().Destroy(victim);
    }
  };
  SceneNode* victim = scene.CreateNode("victim");
  auto* d = scene.CreateNode("d")->AddComponent<Destroyer>();
  d->victim = victim;
  d->StartSequence(d->DestroyAtEnd());
  Step();
  EXPECT_EQ(scene.FindActiveNode("victim"), nullptr);
}

TEST_F(SequenceTest, NestedSequencesRunInOrder) {
  runner->StartSequence(runner->Parent());
  EXPECT_EQ(runner->log, (std::vector<std::string>{"p.begin", "c1.in"}));
  // Two steps of 0.05 s cover one child's 0.1 s wait.
  Step(2);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"p.begin", "c1.in", "c1.out", "c2.in"}));
  Step(2);
  EXPECT_EQ(runner->log.back(), "p.end");
  EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, CancellingTheRunningSequenceIsSafe) {
  runner->self = runner->StartSequence(runner->CancelsItself());
  ASSERT_NE(runner->self, 0u);
  Step(3);
  EXPECT_FALSE(runner->IsSequenceRunning(runner->self));
  EXPECT_EQ(runner->log, (std::vector<std::string>{"before"}));

  runner->StartSequence(runner->WaitThenLog(0.2f, "victim"));
  runner->StartSequence(runner->StopsAll());
  // Ten steps last 0.5 s, well past the victim's 0.2 s wait, so its missing entry proves it was
  // cancelled.
  Step(10);
  EXPECT_EQ(runner->log, (std::vector<std::string>{"before", "stopper.still.runs.to.suspend"}));
  EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, OwnerDestructionAndDeactivationCancelAndFreeFrames) {
  auto resource = std::make_shared<int>(7);
  runner->StartSequence(runner->Holding(resource));
  runner->StartSequence(runner->Parent());
  // One owner is this local and the other is the suspended coroutine's parameter, so the count
  // shows whether the frame still exists.
  EXPECT_EQ(resource.use_count(), 2);
  runner->Node().SetActive(false);
  EXPECT_EQ(resource.use_count(), 1) << "deactivation destroyed the frame";
  EXPECT_EQ(runner->StartSequence(runner->Parent()), 0u) << "an inactive owner cannot start sequences";

  runner->Node().SetActive(true);
  runner->StartSequence(runner->Holding(resource));
  runner->StartSequence(runner->WaitThenLog(0.05f, "x"));
  // The runner is freed with its node at the end of the next step. From then on only the resource
  // and the scene may be checked, not runner->log.
  scene.Destroy(&runner->Node());
  Step();
  EXPECT_EQ(resource.use_count(), 1);
  EXPECT_EQ(scene.Sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, DisablingTheComponentKeepsItsSequencesRunning) {
  runner->StartSequence(runner->WaitThenLog(0.05f, "kept"));
  // Unlike deactivating the node, which cancels sequences, disabling just the component leaves the
  // wait running.
  runner->SetEnabled(false);
  Step();
  EXPECT_EQ(runner->log, (std::vector<std::string>{"kept"}));
}

// A sequence's frame goes back to the pool when it ends, and the next one of
// its size takes it instead of asking the heap (events in steady frames
// allocate nothing once each kind has run); frames destroyed by
// cancellation go back too.
TEST_F(SequenceTest, FinishedFramesAreTakenByTheNextSequences) {
  if (!frame_pool::kPooled) GTEST_SKIP() << "frames come from the heap under AddressSanitizer";
  runner->StartSequence(runner->WaitThenLog(0.05f, "a"));
  const size_t running = frame_pool::FreeBlocks();
  Step();
  ASSERT_EQ(runner->log, (std::vector<std::string>{"a"}));
  const size_t free = frame_pool::FreeBlocks();
  EXPECT_EQ(free, running + 1) << "its frame is free again";
  runner->StartSequence(runner->WaitThenLog(0.05f, "b"));
  EXPECT_EQ(frame_pool::FreeBlocks(), free - 1) << "and taken by the next";
  runner->StopAllSequences();
  EXPECT_EQ(frame_pool::FreeBlocks(), free) << "a cancelled frame goes back as well";
}
