// The engine demo: a small headless scene that goes through the model end to
// end and prints one line per thing that happened. A runner waits on a
// timed sequence, then runs along a spline track in physics steps, passes a
// trigger gate, switches its animator between Idle and Run by a bool
// parameter (a state hook reports each state entered), and at the end of the
// track the run quits. The store counts runs, so a second run prints what
// the first stored.
#include <cstdio>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/runtime.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/sequence/sequence.h"
#include "platform/store/key_value_store.h"

namespace app {
namespace {

using platform::Vec3;

constexpr float kRunSpeed = 8.0f;          // m/s
constexpr float kStartDelaySeconds = 0.5f; // the sequence's wait before the runner sets off
constexpr float kEndPauseSeconds = 0.25f;  // after the finish, so the Idle state is seen entered
constexpr double kGatePercent = 0.5;       // the trigger sits half way
constexpr int64_t kSafetyFrames = 60 * 60; // a minute of headless frames: the demo ends long before
constexpr const char* kRunning = "Running";

void Say(const std::string& line) {
  std::printf("demo: %s\n", line.c_str());
  std::fflush(stdout);
}

std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f s", s);
  return buf;
}

std::string Metres(double m) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f m", m);
  return buf;
}

// Prints each state the animator enters.
class ReportStateHook : public platform::StateHook {
 public:
  void OnStateEnter(platform::Animator&, const platform::StateInfo& state, int) override {
    Say("animator entered '" + std::string(state.name) + "'");
  }
};

std::shared_ptr<const platform::AnimatorController> MakeController() {
  using platform::AnimationClip;
  using platform::Curve;
  auto idle = std::make_shared<AnimationClip>();
  idle->name = "Idle";
  idle->loop = true;
  idle->AddTrack("Body", "position.y", Curve::EaseInOut(0, 0.5f, 1, 0.52f));
  auto run = std::make_shared<AnimationClip>();
  run->name = "Run";
  run->loop = true;
  run->AddTrack("Body", "position.y", Curve({{0, 0.5f}, {0.2f, 0.62f}, {0.4f, 0.5f}}));

  auto c = std::make_shared<platform::AnimatorController>();
  c->name = "DemoRunner";
  c->AddBool(kRunning);
  auto& layer = c->AddLayer("Base");
  layer.AddState("Idle", idle).AddHook<ReportStateHook>("Report");
  layer.AddState("Run", run).AddHook<ReportStateHook>("Report");
  layer.AddTransition("Idle", "Run").WhenTrue(kRunning).Fade(0.1f);
  layer.AddTransition("Run", "Idle").WhenFalse(kRunning).Fade(0.1f);
  std::string problems = c->Resolve();
  if (!problems.empty()) Say("controller problems: " + problems);
  return c;
}

// The gate: a thin trigger box across the track.
class DemoGate : public platform::Component {
 protected:
  void OnTriggerEnter(platform::Collider& other) override {
    if (!other.CompareTag("Player")) return;
    Say("trigger '" + Node().Name() + "' entered by '" + other.Node().Name() + "' at " +
        Seconds(GetTime().fixedTime));
  }
  void OnTriggerExit(platform::Collider& other) override {
    if (!other.CompareTag("Player")) return;
    Say("trigger '" + Node().Name() + "' left by '" + other.Node().Name() + "'");
  }
};

// Waits, runs the track in fixed steps, stops and ends the run.
class DemoRunner : public platform::Component {
 public:
  DemoRunner(platform::TrackSpline* track, platform::Animator* animator) : track_(track), animator_(animator) {}

 protected:
  void OnStart() override {
    Say("runner waits on a " + Metres(track_->Length()) + " track");
    StartSequence(SetOff());
  }

  void OnFixedStep() override {
    if (!running_) return;
    platform::TravelResult r = track_->Travel(percent_, kRunSpeed * GetTime().fixedDeltaTime);
    percent_ = r.percent;
    Node().SetPositionAndRotation(track_->Sample(percent_).position, track_->Sample(percent_).rotation);
    if (percent_ >= 1.0) {
      running_ = false;
      Say("runner reached the end of the track at " + Seconds(GetTime().fixedTime));
      animator_->SetBool(kRunning, false);
      StartSequence(Finish());
    }
  }

 private:
  platform::Sequence SetOff() {
    Say("sequence waits " + Seconds(kStartDelaySeconds));
    const double began = GetTime().time;
    co_await platform::WaitSeconds(kStartDelaySeconds);
    const double waited = GetTime().time - began;
    Say("sequence resumed after " + Seconds(waited) + "; runner sets off at " + Metres(kRunSpeed) + "/s");
    animator_->SetBool(kRunning, true);
    running_ = true;
  }

  platform::Sequence Finish() {
    co_await platform::WaitSeconds(kEndPauseSeconds);
    Say("done");
    GetScene().Quit();
  }

  platform::TrackSpline* track_;
  platform::Animator* animator_;
  double percent_ = 0;
  bool running_ = false;
};

// Counts runs in the store: reads what the last run left, writes one more.
class DemoProgress : public platform::Component {
 protected:
  void OnCreate() override {
    platform::KeyValueStore& store = GetScene().Store();
    const int previous = store.GetInt(DEMO_RUN_COUNT_KEY, 0);
    Say("previous run stored " + std::to_string(previous));
    store.SetInt(DEMO_RUN_COUNT_KEY, previous + 1);
    Say("this run stored " + std::to_string(store.GetInt(DEMO_RUN_COUNT_KEY, 0)) +
        (store.IsPersistent() ? "" : " (in memory only: the save file could not be used)"));
  }
};

void BuildDemo(platform::Scene& scene) {
  platform::SceneNode* trackNode = scene.CreateNode("Track");
  auto* track = trackNode->AddComponent<platform::TrackSpline>();
  track->SetPoints({{0, 0, 0}, {2, 0, 10}, {-2, 1, 20}, {0, 1, 30}});

  platform::SceneNode* gate = scene.CreateNode("Gate");
  platform::TrackSample at = track->Sample(kGatePercent);
  gate->SetPositionAndRotation(at.position + at.up, at.rotation);
  gate->AddComponent<platform::BoxCollider>(Vec3{4, 2, 0.1f})->isTrigger = true;
  gate->AddComponent<DemoGate>();

  platform::SceneNode* runner = scene.CreateNode("Runner");
  runner->SetTag("Player");
  scene.CreateNode("Body", runner)->SetLocalPosition({0, 0.5f, 0});
  runner->AddComponent<platform::SphereCollider>(0.4f)->center = {0, 0.5f, 0};
  auto* animator = runner->AddComponent<platform::Animator>();
  animator->SetController(MakeController());
  runner->AddComponent<DemoRunner>(track, animator);

  scene.CreateNode("Progress")->AddComponent<DemoProgress>();
}

}  // namespace

int RunDemo(const Options& options) {
  Options o = options;
  o.mode = RunMode::Headless;  // the demo shows the model, not pixels
  o.demo = true;
  if (o.frames == 0 && o.seconds == 0) o.frames = kSafetyFrames;
  Say("starting");
  return RunScene(o, [](platform::Engine& engine) { BuildDemo(engine.GetScene()); });
}

}  // namespace app
