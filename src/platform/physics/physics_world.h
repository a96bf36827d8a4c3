// The scene's trigger tester. At the end of every physics step it finds the
// collider pairs that began or ceased to overlap and tells every live
// component on both nodes (OnTriggerEnter / OnTriggerExit, passing the other
// collider). There are no rigid bodies: a pair reports only when at least one
// of its colliders is a trigger, and parts of one object (same node, or one
// node inside the other's subtree) never report against each other.
//
// Timing:
// - Everything is decided at the step. A collider disabled, deactivated or
//   moved away in between ends its overlaps at the next step, where the other
//   side gets its exit. A collider switched off and on again between two steps
//   was never seen off and keeps its overlaps silently; one that is seen off at
//   a step and comes back while still overlapping gets a fresh enter.
// - Destruction: a collider destroyed before a step runs is off at that step
//   as above. One freed before any further step (the usual case: destroyed in
//   a frame, freed at its end) sends its exits as it is freed, while it can
//   still be handed over as `other`.
// - Exits of a step are sent before its enters, each pair in creation order of
//   its colliders, each pair at most once per step.
// - Receivers are the components that are active and enabled at the moment of
//   the call, checked before each call: a handler may destroy, disable,
//   deactivate or create colliders. An enter whose colliders were switched off
//   by an earlier handler of the same step is dropped (with no exit later).
//
// Fast movers: each collider is tested along its whole step, from where it was
// at the last step to where it is now (translation only), so a heroine at
// 50 m/s cannot pass through a thin gate unseen: she gets enter in the step
// that crosses it and exit in the next. A jump longer than
// TELEPORT_DISTANCE_M in one step, a collider that was off at the last step,
// or one after Collider::ResetSweep() is tested only where it is now.
//
// Cost: colliders are kept sorted along the axis in which they spread most
// (a track's length) and swept along it; a pair whose colliders have both been
// still and unchanged for two steps is not tested again. Once a level runs a
// step makes no heap allocation.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/scene/scene.h"

namespace platform {

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr float TELEPORT_DISTANCE_M = 5.0f;  // longer jumps in one step are not swept
  static constexpr int LAYER_COUNT = 32;              // SceneNode layers 0..31
  static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

  struct StepStats {
    int activeColliders = 0;
    int pairsTested = 0;  // narrow-phase tests run in the last step
    int touching = 0;     // overlapping pairs after the last step
  };

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // ---- membership (colliders call these from their engine hooks) ----
  void Add(Collider& collider);
  void Remove(Collider& collider);  // sends the exits of the pairs it was in
  size_t ColliderCount() const { return colliders_.size(); }

  // ---- layers ----
  // Whether nodes on layers a and b test against each other (default: all
  // do). Takes effect at the next step: pairs that stop colliding exit then.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  // ---- immediate queries (current node poses, not those of the last step) ----
  // Geometry only: ignores trigger flags, layers and whether either is active.
  bool Overlaps(const Collider& a, const Collider& b) const;
  // Every active, enabled collider on a layer in `layerMask` that overlaps the
  // sphere, triggers included, in creation order. Clears `out` first. Tests
  // each collider's bounds, so it costs one transform per collider.
  void OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask = ALL_LAYERS) const;

  // ---- step ----
  void AfterFixedStep() override;
  const StepStats& LastStepStats() const { return stats_; }

 private:
  struct Proxy {
    float lo, hi;  // swept bounds along the sort axis; +infinity when off
    Collider* collider;
  };
  struct Pair {
    uint64_t key;  // (lower id << 32) | higher id
    Collider* a;   // the lower id
    Collider* b;
    bool operator<(const Pair& other) const { return key < other.key; }
  };
  enum class Event : uint8_t { Enter, Exit };
  struct Pending {
    Pair pair;
    Event event;
  };

  static Pair MakePair(Collider* x, Collider* y);
  void Refresh();
  void SortProxies();
  bool MayReport(const Collider& a, const Collider& b) const;
  void FindPairs();
  void Diff();
  void Dispatch();
  void Notify(const Pair& pair, Event event);
  static void NotifyNode(Collider& self, Collider& other, Event event);
  void ErasePair(uint64_t key);

  std::vector<Collider*> colliders_;   // creation order
  std::vector<Proxy> proxies_;         // sorted by lo on axis_
  std::vector<Pair> touching_;         // sorted by key
  std::vector<Pair> next_;             // touching after this step, being built
  std::vector<Pending> pending_;       // this step's callbacks
  std::vector<Pair> detachScratch_;
  uint32_t layerMasks_[LAYER_COUNT];
  uint32_t nextId_ = 1;
  int axis_ = 0;                       // sort axis: 0 x, 1 y, 2 z
  int addedSinceSort_ = 0;
  bool fullSort_ = true;
  bool retestAll_ = false;             // layer mask changed
  bool dispatching_ = false;
  StepStats stats_;
};

}  // namespace platform
