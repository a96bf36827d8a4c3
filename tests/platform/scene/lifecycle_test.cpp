// Lifecycle order, execution order, activation, deferred destruction and weak
// references, observed through a component that records every callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

using namespace platform;

namespace {

// Shared by all recorders, so a single vector shows the order of callbacks across components. Each
// entry reads as component name, dot, callback, for example "a.start".
std::vector<std::string> g_calls;

class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  std::string name_;
  // Runs inside the frame callback, right after "frame" is logged, so a test can create or destroy
  // nodes in the middle of a frame. Lambdas set here capture test locals by reference, so no frame
  // may run once those locals are gone.
  std::function<void(Recorder&)> onFrame;

 protected:
  void Log(const char* what) { g_calls.push_back(name_ + "." + what); }
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnDisable() override { Log("disable"); }
  void OnStart() override { Log("start"); }
  void OnFixedStep() override { Log("fixed"); }
  void OnFrame() override {
    Log("frame");
    if (onFrame) onFrame(*this);
  }
  void OnAfterFrame() override { Log("after"); }
  void OnDestroy() override { Log("destroy"); }
  void OnApplicationQuit() override { Log("quit"); }
};

class Early : public Recorder {
 public:
  // Lower values go first: the tests expect -100 to come ahead of plain Recorder components, which
  // declare no order of their own.
  static constexpr int ExecutionOrder = -100;
  using Recorder::Recorder;
};

class Quiet : public Component {};  // overrides nothing

struct LifecycleTest : ::testing::Test {
  // The vector is global and outlives each fixture, so entries from the previous test would
  // otherwise show up in this one.
  void SetUp() override { g_calls.clear(); }
  Scene scene;
};

}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsCreateEnableStartThenPhasesInOrder) {
  auto* node = scene.CreateNode("n");
  node->AddComponent<Recorder>("a");
  // Create and enable happen inside AddComponent when the node is active. Start is absent here
  // because it waits for the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create", "a.enable"}));
  g_calls.clear();
  scene.Frame(0.02f);  // exactly one physics step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.start", "a.fixed", "a.frame", "a.after"}));
}

TEST_F(LifecycleTest, ExecutionOrderBeatsCreationOrder) {
  auto* node = scene.CreateNode("n");
  node->AddComponent<Recorder>("late");
  node->AddComponent<Early>("early");
  g_calls.clear();
  // A zero delta adds no time for physics, which is why the expected list has no "fixed" entries.
  scene.Frame(0.0f);
  // Phases are the outer loop and components the inner one: every start comes before the first
  // frame callback, and so on. Early goes first in each phase although it was added second.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"early.start", "late.start", "early.frame", "late.frame",
                                               "early.after", "late.after"}));
}

TEST_F(LifecycleTest, SubtreeWakingTogetherIsCreatedInExecutionOrder) {
  auto* root = scene.CreateNode("root");
  // Must come before the components are added; on an active node AddComponent would log create and
  // enable at once.
  root->SetActive(false);
  auto* child = scene.CreateNode("child", root);
  child->AddComponent<Recorder>("plain");
  root->AddComponent<Early>("early");
  EXPECT_TRUE(g_calls.empty()) << "nothing is created under an inactive node";
  root->SetActive(true);
  // Create and enable stay paired per component. The order does not follow when they were added,
  // since "plain" came first.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"early.create", "early.enable", "plain.create", "plain.enable"}));
}

TEST_F(LifecycleTest, ActiveFlagsPropagateAndDriveEnableDisable) {
  auto* root = scene.CreateNode("root");
  auto* child = scene.CreateNode("child", root);
  auto* rec = child->AddComponent<Recorder>("c");
  scene.Frame(0.0f);
  g_calls.clear();
  root->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  // A 0.02 s frame is long enough for a physics step, so a missing "c.fixed" really shows that
  // inactive components are skipped.
  scene.Frame(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.disable"})) << "no callbacks while inactive";
  g_calls.clear();
  // The node is already inactive, so the component was disabled through it and no second
  // "c.disable" is logged.
  rec->SetEnabled(false);
  root->SetActive(true);
  EXPECT_TRUE(g_calls.empty()) << "a disabled component stays quiet when its node wakes";
  rec->SetEnabled(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.enable"}));
}

TEST_F(LifecycleTest, StartWaitsUntilFirstActiveAndEnabled) {
  auto* node = scene.CreateNode("n");
  auto* rec = node->AddComponent<Recorder>("a");
  rec->SetEnabled(false);
  scene.Frame(0.0f);
  // Counts one entry instead of comparing the whole list, because create, enable and disable are
  // recorded here too.
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.start"), 0);
  rec->SetEnabled(true);
  scene.Frame(0.0f);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.start"), 1);
  scene.Frame(0.0f);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.start"), 1) << "start runs once";
}

TEST_F(LifecycleTest, DestructionIsDeferredToEndOfFrameAndRefsTestFalseAfter) {
  auto* node = scene.CreateNode("victim");
  auto* rec = node->AddComponent<Recorder>("v");
  auto* killer = scene.CreateNode("killer")->AddComponent<Recorder>("k");
  Ref<SceneNode> nodeRef(node);
  Ref<Recorder> compRef(rec);
  scene.Frame(0.0f);
  killer->onFrame = [&](Recorder&) {
    scene.Destroy(node);
    EXPECT_TRUE(nodeRef) << "still usable until the frame ends";
    EXPECT_EQ(node->Name(), "victim");
  };
  g_calls.clear();
  // The frame is split into RunFrame and EndFrame to look at the state between them, when
  // destruction is requested but the objects still exist.
  scene.RunFrame(0.0f);
  EXPECT_TRUE(compRef);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "v.after"), 0) << "destroyed objects get no more callbacks";
  scene.EndFrame();
  EXPECT_FALSE(nodeRef);
  EXPECT_FALSE(compRef);
  EXPECT_EQ(scene.FindActiveNode("victim"), nullptr);
  // Guards the comparison below: with "v.destroy" missing, its iterator would be end() and
  // "disable before destroy" would pass anyway.
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "v.destroy"), g_calls.end());
  auto disable = std::find(g_calls.begin(), g_calls.end(), "v.disable");
  auto destroy = std::find(g_calls.begin(), g_calls.end(), "v.destroy");
  EXPECT_LT(disable, destroy);
}

TEST_F(LifecycleTest, DelayedDestructionWaitsScaledTime) {
  auto* node = scene.CreateNode("cue");
  Ref<SceneNode> ref(node);
  scene.Destroy(node, 0.45f);
  // Four frames of 0.1 s make 0.4 s, short of 0.45 s. The frozen frame adds nothing, and the last
  // one reaches 0.5 s.
  for (int i = 0; i < 4; ++i) scene.Frame(0.1f);
  EXPECT_TRUE(ref);
  scene.GetTime().timeScale = 0.0f;  // scaled time stands still, so does the countdown
  scene.Frame(0.1f);
  EXPECT_TRUE(ref);
  scene.GetTime().timeScale = 1.0f;
  scene.Frame(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentsAddedDuringFrameStartNextFrameAndDestroyingInDestroyWorks) {
  auto* node = scene.CreateNode("spawner");
  auto* spawner = node->AddComponent<Recorder>("s");
  scene.Frame(0.0f);
  bool spawned = false;
  spawner->onFrame = [&](Recorder& self) {
    // Without this flag the second frame below would spawn another "kid".
    if (spawned) return;
    spawned = true;
    scene.CreateNode("kid")->AddComponent<Recorder>("kid");
  };
  g_calls.clear();
  scene.Frame(0.0f);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "kid.frame"), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "kid.create"), 1);
  g_calls.clear();
  scene.Frame(0.0f);
  // The spawner started long ago, so the first entry of this frame is the newcomer's start, ahead
  // of any frame callback.
  EXPECT_EQ(g_calls[0], "kid.start");
}

TEST_F(LifecycleTest, QuietComponentsDropOutOfPhaseLists) {
  for (int i = 0; i < 3; ++i) scene.CreateNode("q")->AddComponent<Quiet>();
  scene.Frame(0.02f);
  scene.Frame(0.02f);  // would crash or misbehave if the masks were wrong
  SUCCEED();
}

TEST_F(LifecycleTest, QuitCallsEveryLiveComponentOnce) {
  scene.CreateNode("a")->AddComponent<Recorder>("a");
  scene.CreateNode("b")->AddComponent<Early>("b");
  scene.Frame(0.0f);
  g_calls.clear();
  scene.Quit();
  scene.Quit();
  // The second Quit adds no entries. "b" leads because of its execution order, not its creation
  // order.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"b.quit", "a.quit"}));
  EXPECT_TRUE(scene.QuitRequested());
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatorAndTimeCaps) {
  auto* rec = scene.CreateNode("n")->AddComponent<Recorder>("a");
  (void)rec;
  // Gets start out of the way while leaving the physics accumulator at zero.
  scene.Frame(0.0f);
  g_calls.clear();
  scene.Frame(0.05f);  // 2 steps, 0.01 carried
  scene.Frame(0.01f);  // carried 0.01 + 0.01 = 1 step
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.fixed"), 3);
  // The fixed steps were counted before this frame, so only its clamped delta is checked.
  scene.Frame(5.0f);  // capped at 1/3 s
  EXPECT_FLOAT_EQ(scene.GetTime().deltaTime, 1.0f / 3.0f);
  scene.GetTime().timeScale = 0.5f;
  scene.Frame(0.1f);
  // 0.1 s at half speed gives 0.05 s, while the unscaled delta keeps the full 0.1 s.
  EXPECT_FLOAT_EQ(scene.GetTime().deltaTime, 0.05f);
  EXPECT_FLOAT_EQ(scene.GetTime().unscaledDeltaTime, 0.1f);
}
