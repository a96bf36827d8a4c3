// The scene's animation phase: where it sits in the frame (after sequences,
// before after-frame callbacks), which time it uses, and which animators it
// steps when hooks and events add, remove or deactivate them.
#include "platform/animation/animation_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animation_test_support.h"
#include "platform/animation/animator.h"
#include "platform/render/camera.h"

namespace platform {
namespace {

using testing::EventLog;
using testing::HookCallRecord;
using testing::Lines;
using testing::PoseClip;
using testing::Recording;
using testing::Resolved;
using testing::TwoBoneFigure;
using testing::WalkClip;

// Writes each phase it sees into a shared log; its node carries the
// animator, so it also receives the clip's events.
class PhaseRecorder : public Component {
 public:
  // The test has to set both pointers before the first frame, because the callbacks use them
  // unchecked.
  std::vector<std::string>* log = nullptr;
  SceneNode* hips = nullptr;
  // Starts at -1, below the clip's range of 0 to 10, so a callback that did not run cannot be
  // mistaken for a pose.
  float hipsHeightAfterFrame = -1;

 protected:
  // The sequence waits for a frame before its first entry, so the frame that starts it logs no
  // "sequence" and the next one does.
  void OnStart() override { StartSequence(Tick()); }
  void OnFrame() override { log->push_back("frame"); }
  void OnAfterFrame() override {
    log->push_back("after");
    hipsHeightAfterFrame = hips->LocalPosition().y;
  }
  bool OnAnimationEvent(std::string_view name, float, int, std::string_view) override {
    log->push_back(std::string("event ") + std::string(name));
    return true;
  }

 private:
  Sequence Tick() {
    for (;;) {
      co_await NextFrame();
      log->push_back("sequence");
    }
  }
};

// One shared log takes entries from the component, its sequence, the clip's event and the state
// hook, so comparing it with a single list checks their order across the phases.
TEST(AnimationSystem, AnimatorsRunAfterSequencesAndBeforeAfterFrameCallbacks) {
  Scene scene;
  TwoBoneFigure fig(scene);
  std::vector<std::string> log;
  auto* recorder = fig.root->AddComponent<PhaseRecorder>();
  recorder->log = &log;
  recorder->hips = fig.hips;

  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Rise";
  clip->length = 10;
  // The height rises one unit per second, so the hips' height reads directly as clip time.
  clip->AddTrack("Hips", "position.y", Lines({{0, 0}, {10, 10}}));
  // With steps of 0.1 s, 0.15 lies between clip times 0.1 and 0.2, so the event belongs to the
  // third frame and rounding at a step boundary cannot move it.
  clip->AddEvent(0.15f, "Beat");
  std::vector<HookCallRecord> hooks;
  AnimatorController c;
  c.AddLayer("Base").AddState("Rise", clip).hooks.push_back(
      Recording(hooks, [&log](Animator&, const HookCallRecord& r) { log.push_back("hook " + r.call); }));
  fig.animator->SetController(Resolved(std::move(c)));

  // The first frame enters the state at time 0 without advancing it, so three frames of 0.1 s
  // leave the clip at 0.2 s.
  for (int i = 0; i < 3; ++i) scene.Frame(0.1f);
  const std::vector<std::string> expected = {
      "frame", "hook enter", "hook update", "after",                           // frame 1: entered
      "frame", "sequence", "hook update", "after",                             // frame 2: 0.1 s
      "frame", "sequence", "event Beat", "hook update", "after",               // frame 3: 0.2 s
  };
  EXPECT_EQ(log, expected);
  EXPECT_NEAR(recorder->hipsHeightAfterFrame, 0.2f, 1e-5) << "after-frame code sees this frame's pose";
}

// Figures posed by distance from the camera: near ones every frame, middle
// ones one frame in four, far ones never; time and events run on for all,
// so a far figure brought near shows exactly the pose of one posed all along.
TEST(AnimationSystem, FarFiguresKeepTheirTimeAndEventsButAreNotPosed) {
  Scene scene;
  scene.CreateNode("Eye")->AddComponent<Camera>();
  auto clip = std::make_shared<AnimationClip>(*WalkClip());
  // Of the 40 frames below, the first enters the state and 39 advance it, to 1.95 s. The
  // one-second loop passes 0.25 and 1.25 in that time, hence two events.
  clip->AddEvent(0.25f, "Step");
  AnimatorController c;
  c.AddLayer("Base").AddState("Walk", clip);
  const auto shared = Resolved(std::move(c));
  TwoBoneFigure near(scene, "Near"), middle(scene, "Middle"), far(scene, "Far"), always(scene, "Always");
  const struct {
    TwoBoneFigure& figure;
    float distanceM;
    bool byDistance;
  } figures[] = {{near, 10, true}, {middle, 100, true}, {far, 200, true}, {always, 200, false}};
  // `always` stands as far away as `far` but opts out of posing by distance, which makes it the
  // reference for what the far figure would look like.
  for (const auto& f : figures) {
    f.figure.root->SetLocalPosition({0, 0, f.distanceM});
    f.figure.animator->SetController(shared);
    f.figure.animator->SetPosedByDistance(f.byDistance);
  }
  near.root->AddComponent<EventLog>();
  middle.root->AddComponent<EventLog>();
  auto* farSteps = far.root->AddComponent<EventLog>();
  auto* alwaysSteps = always.root->AddComponent<EventLog>();
  const Quat rest = far.hips->LocalRotation();

  AnimationSystem& system = scene.System<AnimationSystem>();
  int posed = 0;
  for (int frame = 0; frame < 40; ++frame) {
    scene.Frame(0.05f);
    posed += system.LastPosedCount();
  }
  EXPECT_EQ(posed, 40 * 2 + 10) << "near and always every frame, middle one frame in four, far never";
  EXPECT_TRUE(platform::SameRotation(far.hips->LocalRotation(), rest)) << "not posed";
  EXPECT_FLOAT_EQ(far.animator->CurrentStateInfo().normalizedTime, always.animator->CurrentStateInfo().normalizedTime);
  EXPECT_EQ(farSteps->entries.size(), alwaysSteps->entries.size()) << "events still fire";
  EXPECT_EQ(farSteps->entries.size(), 2u);

  far.root->SetLocalPosition({0, 0, 10});
  scene.Frame(0.05f);
  // Both animators have taken the same steps through the same clip, so the rotations are compared
  // exactly, without a tolerance.
  EXPECT_EQ(far.hips->LocalRotation(), always.hips->LocalRotation()) << "near again: the pose of its own time";
  EXPECT_EQ(far.knee->LocalRotation(), always.knee->LocalRotation());
}

TEST(AnimationSystem, StepsWithScaledTimeUnlessTheAnimatorAsksForUnscaled) {
  Scene scene;
  TwoBoneFigure game(scene, "Game"), panel(scene, "Panel");
  AnimatorController c;
  // The clip lasts 10 s, so normalized time is the seconds played divided by 10.
  c.AddLayer("Base").AddState("Loop", PoseClip("Loop", 0, 1, 0, 10));
  const auto shared = Resolved(std::move(c));
  game.animator->SetController(shared);
  panel.animator->SetController(shared);
  panel.animator->SetUsesUnscaledTime(true);

  // This frame enters the state at 0. The next two give the game figure 0.2 * 0.5 + 0 = 0.1 s, or
  // 0.01 normalized, and the panel 0.2 + 0.2 = 0.4 s, or 0.04.
  scene.Frame(0.1f);
  scene.GetTime().timeScale = 0.5f;
  scene.Frame(0.2f);
  scene.GetTime().timeScale = 0;  // paused: panels still animate
  scene.Frame(0.2f);
  EXPECT_FLOAT_EQ(game.animator->CurrentStateInfo().normalizedTime, 0.01f);
  EXPECT_FLOAT_EQ(panel.animator->CurrentStateInfo().normalizedTime, 0.04f);

  scene.GetTime().timeScale = 1;
  // The 1 s step is cut to 1/3 s, which adds 1/30 to the normalized time of a 10 s clip.
  scene.Frame(1.0f);  // a frame never advances more than a third of a second
  EXPECT_NEAR(game.animator->CurrentStateInfo().normalizedTime, 0.01f + 1.0f / 30.0f, 1e-6);
}

TEST(AnimationSystem, SkipsInactiveAndDisabledAnimatorsAndSurvivesChangesMadeDuringThePass) {
  Scene scene;
  AnimatorController c;
  c.AddLayer("Base").AddState("Loop", PoseClip("Loop", 0, 1, 0, 10));
  const auto shared = Resolved(std::move(c));
  TwoBoneFigure a(scene, "A"), b(scene, "B"), off(scene, "Off"), disabled(scene, "Disabled");
  for (TwoBoneFigure* f : {&a, &b, &off, &disabled}) f->animator->SetController(shared);
  off.root->SetActive(false);
  disabled.animator->SetEnabled(false);
  AnimationSystem& system = scene.System<AnimationSystem>();
  // Inactive and disabled animators stay registered and are counted; the pass skips them.
  EXPECT_EQ(system.Count(), 4u);

  // A's hook destroys B and makes a new figure, in the middle of the pass.
  Animator* late = nullptr;
  AnimatorController hooked;
  std::vector<HookCallRecord> log;
  hooked.AddLayer("Base").AddState("Loop", PoseClip("Loop", 0, 1, 0, 10)).hooks.push_back(
      Recording(log, [&](Animator&, const HookCallRecord& r) {
        // Acts once, on entering the state; without this check each update would destroy and
        // create again.
        if (r.call != "enter") return;
        scene.Destroy(b.root);
        // `made` just holds pointers. The scene keeps the nodes, so the figure lives on after this
        // scope ends.
        TwoBoneFigure made(scene, "Late");
        made.animator->SetController(shared);
        late = made.animator;
      }));
  // Set before the first frame, so the enter call, and with it the changes to the scene, comes in
  // the middle of an animation pass.
  a.animator->SetController(Resolved(std::move(hooked)));

  scene.Frame(0.1f);
  // Late enters its state at time 0 in this frame and gets its first 0.1 s in the third, which
  // brings it to 0.01.
  scene.Frame(0.1f);
  ASSERT_NE(late, nullptr);
  EXPECT_FLOAT_EQ(a.animator->CurrentStateInfo().normalizedTime, 0.01f);
  EXPECT_FLOAT_EQ(late->CurrentStateInfo().normalizedTime, 0.0f) << "joined during the pass: first step next frame";
  EXPECT_FLOAT_EQ(off.animator->CurrentStateInfo().normalizedTime, 0.0f);
  EXPECT_FLOAT_EQ(disabled.animator->CurrentStateInfo().normalizedTime, 0.0f);
  EXPECT_EQ(system.Count(), 4u) << "B left when it was freed; Late joined";
  scene.Frame(0.1f);
  EXPECT_FLOAT_EQ(late->CurrentStateInfo().normalizedTime, 0.01f);
}

}  // namespace
}  // namespace platform
