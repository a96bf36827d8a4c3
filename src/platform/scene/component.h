// Base of every behaviour in the scene. A component lives on one SceneNode,
// is owned by the Scene and receives the lifecycle callbacks below while its
// node is active in the hierarchy and it is enabled.
//
// Execution order: a class declares `static constexpr int ExecutionOrder`
// (lower runs first, default 0); ties run in creation order. The order applies
// to start, fixed-step, frame and after-frame callbacks, and to the creation
// callbacks of components that wake together (a subtree becoming active).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/scene/ref.h"
#include "platform/sequence/sequence.h"

namespace platform {

class SceneNode;
class Scene;
class Collider;
struct Time;

// Which per-frame callbacks a class overrides. Every component starts with all
// bits set; the empty base hooks clear their bit when first called, so after
// one frame the scene walks only components that do work in a phase. (Hence:
// an override never calls the base hook.)
enum CallbackMask : uint8_t {
  kCallbackFixedStep = 1,
  kCallbackFrame = 2,
  kCallbackAfterFrame = 4,
};

class Component : public SceneObject {
 public:
  static constexpr int ExecutionOrder = 0;

  ~Component() override;

  // ---- placement ----
  SceneNode& Node() const { return *node_; }
  Scene& GetScene() const;
  const Time& GetTime() const;

  // ---- enabled flag ----
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, node active in hierarchy, created, and not being destroyed.
  bool IsActiveAndEnabled() const;

  // ---- timed sequences ----
  // Runs the sequence at once up to its first wait; the scene resumes it after.
  // The sequence belongs to this component: it is cancelled by
  // StopAllSequences and when the component is destroyed or its node
  // deactivated.
  SequenceId StartSequence(Sequence sequence);
  void StopSequence(SequenceId id);
  void StopAllSequences();
  bool IsSequenceRunning(SequenceId id) const;

 protected:
  // ---- lifecycle hooks ----
  virtual void OnCreate() {}                      // once, when first active in a live scene
  virtual void OnEnable() {}                      // became active and enabled
  virtual void OnDisable() {}                     // stopped being active and enabled
  virtual void OnStart() {}                       // once, before the first frame callback
  virtual void OnFixedStep() { callbacks_ &= ~kCallbackFixedStep; }  // every physics step (0.02 s)
  virtual void OnFrame() { callbacks_ &= ~kCallbackFrame; }           // every frame
  virtual void OnAfterFrame() { callbacks_ &= ~kCallbackAfterFrame; } // every frame, after animation
  virtual void OnTriggerEnter(Collider& other) {} // a collider began overlapping ours
  virtual void OnTriggerExit(Collider& other) {}  // ... ceased overlapping
  virtual void OnDestroy() {}                     // just before it is freed
  virtual void OnApplicationQuit() {}
  // The app went to the background (true: a phone may end it there without
  // another call) or came back (false).
  virtual void OnApplicationPause(bool paused) {}
  // An animation event on a clip of this node's animator. Return true when the
  // name is one of this component's operations.
  virtual bool OnAnimationEvent(std::string_view name, float floatArg, int intArg, std::string_view stringArg) {
    return false;
  }

  // An animation clip drives a named value of a component on a node it
  // targets ("alpha" of a UI group, "scale", a material value). Return true
  // when the property is one of this component's.
  virtual bool ApplyAnimatedValue(std::string_view property, float value) { return false; }

  // ---- engine hooks (engine classes only: colliders, renderers, UI) ----
  virtual void OnAttach() {}  // right after it is put on its node
  virtual void OnDetach() {}  // right before it is freed, after OnDestroy

 private:
  friend class Scene;
  friend class SceneNode;
  friend struct ComponentHooks;

  SceneNode* node_ = nullptr;
  Scene* scene_ = nullptr;
  uint64_t serial_ = 0;   // creation order
  int order_ = 0;         // ExecutionOrder of the concrete class
  uint8_t callbacks_ = kCallbackFixedStep | kCallbackFrame | kCallbackAfterFrame;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool liveState_ = false;  // last reported active-and-enabled (OnEnable/OnDisable edge)
};

// The engine systems' way to call a component's protected hooks (physics
// calls trigger hooks, animation calls events and animated values).
struct ComponentHooks {
  static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
  static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
  static bool AnimationEvent(Component& c, std::string_view name, float f, int i, std::string_view s) {
    return c.OnAnimationEvent(name, f, i, s);
  }
  static bool AnimatedValue(Component& c, std::string_view property, float value) {
    return c.ApplyAnimatedValue(property, value);
  }
};

}  // namespace platform
