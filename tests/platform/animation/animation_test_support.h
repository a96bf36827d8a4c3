// Small pieces the animation tests share: straight-line curves whose values
// are easy to state, a two-bone figure, components that record events and
// animated values, and a state hook that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/scene/scene.h"

namespace platform::testing {

// Piecewise straight curve through (time, value) points: each key's tangents
// are the slopes of its neighbouring segments, so values between keys are
// exact linear interpolations.
inline Curve Lines(std::vector<std::pair<float, float>> points) {
  std::vector<Keyframe> keys;
  for (size_t i = 0; i < points.size(); ++i) {
    auto slope = [&](size_t a, size_t b) {
      return (points[b].second - points[a].second) / (points[b].first - points[a].first);
    };
    const float in = i > 0 ? slope(i - 1, i) : 0.0f;
    const float out = i + 1 < points.size() ? slope(i, i + 1) : 0.0f;
    keys.push_back({points[i].first, points[i].second, in, out});
  }
  return Curve(std::move(keys));
}

// Signed Euler angles of a local rotation, for readable expectations.
inline Vec3 SignedEuler(Quat q) {
  const Vec3 e = ToEuler(q);
  return {DeltaAngle(0, e.x), DeltaAngle(0, e.y), DeltaAngle(0, e.z)};
}

// Records every event it is sent; answers only to `handles` (all when empty).
class EventLog : public Component {
 public:
  struct Entry {
    std::string name;
    float f;
    int i;
    std::string s;
  };
  std::vector<Entry> entries;
  std::string handles;
  std::function<void(const Entry&)> onEvent;

  std::vector<int> Ints() const {
    std::vector<int> out;
    for (const Entry& e : entries) out.push_back(e.i);
    return out;
  }

 protected:
  bool OnAnimationEvent(std::string_view name, float f, int i, std::string_view s) override {
    if (!handles.empty() && name != handles) return false;
    entries.push_back({std::string(name), f, i, std::string(s)});
    if (onEvent) onEvent(entries.back());
    return true;
  }
};

// A UI group's alpha, the way a UI component would take it from a clip.
class AlphaGroup : public Component {
 public:
  float alpha = 1;
  int applied = 0;

 protected:
  bool ApplyAnimatedValue(std::string_view property, float value) override {
    if (property != "alpha") return false;
    alpha = value;
    ++applied;
    return true;
  }
};

// Takes no animated value; counts how often it is asked.
class Bystander : public Component {
 public:
  int asked = 0;

 protected:
  bool ApplyAnimatedValue(std::string_view, float) override {
    ++asked;
    return false;
  }
};

// Root "Figure" with "Hips" (rest turned 15 degrees about y) and "Hips/Knee".
struct TwoBoneFigure {
  explicit TwoBoneFigure(Scene& scene, std::string name = "Figure") {
    root = scene.CreateNode(std::move(name));
    hips = scene.CreateNode("Hips", root);
    knee = scene.CreateNode("Knee", hips);
    hips->SetLocalEulerAngles({0, 15, 0});
    hips->SetLocalPosition({0, 1, 0});
    animator = root->AddComponent<Animator>();
  }
  SceneNode* root;
  SceneNode* hips;
  SceneNode* knee;
  Animator* animator;
};

// Walk: hips pitch 0 -> 30 -> 0 and knee roll -20 -> 20 over one looping second.
inline std::shared_ptr<AnimationClip> WalkClip() {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Walk";
  clip->length = 1;
  clip->loop = true;
  clip->AddTrack("Hips", "rotation.x", Lines({{0, 0}, {0.5f, 30}, {1, 0}}));
  clip->AddTrack("Hips/Knee", "rotation.z", Lines({{0, -20}, {1, 20}}));
  return clip;
}

// A still pose held for `length` seconds.
inline std::shared_ptr<AnimationClip> PoseClip(std::string name, float hipsPitch, float hipsHeight, float kneeRoll,
                                               float length = 1, bool loop = true) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  clip->length = length;
  clip->loop = loop;
  clip->AddTrack("Hips", "rotation.x", Curve::Constant(hipsPitch));
  clip->AddTrack("Hips", "position.y", Curve::Constant(hipsHeight));
  clip->AddTrack("Hips/Knee", "rotation.z", Curve::Constant(kneeRoll));
  return clip;
}

// One call a state hook received.
struct HookCallRecord {
  std::string call;  // "enter", "update", "exit"
  std::string state;
  float normalizedTime;
  float length;
  int layer;
};

// Records every call into a log the test owns; `onCall` lets a test act from
// inside the hook (play another state, destroy the figure).
class RecordingHook : public StateHook {
 public:
  using Action = std::function<void(Animator&, const HookCallRecord&)>;
  RecordingHook(std::vector<HookCallRecord>* log, Action onCall) : log_(log), onCall_(std::move(onCall)) {}

  void OnStateEnter(Animator& a, const StateInfo& s, int layer) override { Record(a, "enter", s, layer); }
  void OnStateUpdate(Animator& a, const StateInfo& s, int layer) override { Record(a, "update", s, layer); }
  void OnStateExit(Animator& a, const StateInfo& s, int layer) override { Record(a, "exit", s, layer); }

 private:
  void Record(Animator& a, const char* call, const StateInfo& s, int layer) {
    log_->push_back({call, std::string(s.name), s.normalizedTime, s.length, layer});
    if (onCall_) onCall_(a, log_->back());
  }
  std::vector<HookCallRecord>* log_;
  Action onCall_;
};

// A hook entry for AnimatorState::hooks that records into `log`.
inline StateHookEntry Recording(std::vector<HookCallRecord>& log, RecordingHook::Action onCall = {}) {
  return {"Recording", [&log, onCall] { return std::unique_ptr<StateHook>(new RecordingHook(&log, onCall)); }};
}

// "enter Idle", "exit Walk": the calls of a log other than updates, in order.
inline std::vector<std::string> EnterExits(const std::vector<HookCallRecord>& log) {
  std::vector<std::string> out;
  for (const HookCallRecord& r : log)
    if (r.call != "update") out.push_back(r.call + " " + r.state);
  return out;
}

inline std::shared_ptr<const AnimatorController> Resolved(AnimatorController controller) {
  const std::string problems = controller.Resolve();
  EXPECT_EQ(problems, "");
  return std::make_shared<const AnimatorController>(std::move(controller));
}

}  // namespace platform::testing
