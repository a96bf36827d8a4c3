// The scene: owner of every node and component, and the driver of one frame.
//
// Frame order (RunFrame then EndFrame; the engine polls input before and
// draws in between):
//   1. input was filled by the backend      5. timed sequences whose wait is over resume
//   2. start step of newly active components 6. animation (scene systems: Animate)
//   3. physics: zero or more fixed steps;    7. after-frame callbacks
//      each runs fixed-step callbacks, then  8. particles (scene systems: AfterFrame)
//      trigger tests (systems: AfterFixedStep)  -- the engine draws here --
//   4. UI dispatch (systems: BeforeFrame),   9. EndFrame: sequences waiting for the
//      then frame callbacks                     end of the frame resume, then queued
//                                               destruction happens
//
// Iteration safety: the per-phase lists are only changed between phases.
// A component added during a phase joins the lists before the next phase and
// gets its first callbacks after its start step; a destroyed one is skipped at
// once and freed in EndFrame, so pointers held during a frame stay valid.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/input/input.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/sequence/sequence_scheduler.h"

namespace platform {

class KeyValueStore;
class Random;
class Templates;
class AudioDevice;

// A subsystem that runs at fixed points of the frame (physics overlaps, UI
// dispatch, animation, particles). Made on demand by Scene::System<T>().
class SceneSystem {
 public:
  virtual ~SceneSystem() = default;
  virtual void AfterFixedStep() {}           // end of every physics step
  virtual void BeforeFrame() {}              // before the frame callbacks
  virtual void Animate(float deltaTime) {}   // after sequences, before after-frame
  virtual void AfterFrame(float deltaTime) {}  // after the after-frame callbacks
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The live scene the game runs in: the most recently constructed one that
  // still exists (game singletons create their node here on demand).
  static Scene* Current();

  // ---- nodes ----
  SceneNode* CreateNode(std::string name, SceneNode* parent = nullptr);
  // Destruction happens at the end of the frame (after OnDestroy); with a
  // delay, at the end of the first frame at which `delaySeconds` of scaled
  // time have passed. A node takes with it the subtree it has when the frame
  // ends: a child moved out from under it before then lives on (and gets its
  // callbacks again), a node created or moved under it goes with it.
  void Destroy(SceneNode* node, float delaySeconds = 0);
  void Destroy(Component* component, float delaySeconds = 0);
  SceneNode* FindActiveNode(std::string_view name) const;  // first in creation order
  const std::vector<SceneNode*>& Roots() const { return roots_; }
  size_t NodeCount() const { return nodes_.size(); }
  template <class T>
  T* FindComponent(bool includeInactive = false) const;  // the one of its kind
  template <class T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;

  // ---- frame ----
  void RunFrame(float realDeltaSeconds);  // steps 2 to 8
  void EndFrame();                        // step 9
  void Frame(float realDeltaSeconds) { RunFrame(realDeltaSeconds); EndFrame(); }
  Time& GetTime() { return time_; }
  const Time& GetTime() const { return time_; }
  Input& GetInput() { return input_; }
  const Input& GetInput() const { return input_; }
  SequenceScheduler& Sequences() { return sequences_; }

  template <class T>
  T& System();

  // ---- drawn poses ----
  // What moves in physics steps is drawn at a pose between its last two
  // steps. Its owner gives that pose here each frame (world space; the node's
  // subtree goes along), and the engine puts the node there only while the
  // frame is drawn: ApplyDrawnPoses before drawing, RestoreDrawnPoses after,
  // which gives back the local pose to the bit. Triggers, the game's choices
  // and everything a recording replays read the pose of the last step.
  // Poses given for nodes inside each other are applied in the order given.
  void SetDrawnPose(SceneNode& node, Vec3 position, Quat rotation);
  // The pose the node is drawn at in this frame: the one given, or its own
  // (for what follows it on screen, like the camera).
  Vec3 DrawnPosition(const SceneNode& node) const;
  Quat DrawnRotation(const SceneNode& node) const;
  // A point in the node's space where it is drawn (its scale included).
  Vec3 DrawnTransformPoint(const SceneNode& node, Vec3 local) const;
  void ApplyDrawnPoses();
  void RestoreDrawnPoses();  // also forgets them: they hold for one frame

  // ---- services (set by the engine; not owned) ----
  KeyValueStore& Store() const;
  void SetStore(KeyValueStore* store) { store_ = store; }
  Random& GetRandom() const { return *random_; }
  void SetSeed(uint64_t seed);
  Templates& GetTemplates() const;
  void SetTemplates(Templates* templates) { templates_ = templates; }
  AudioDevice* Audio() const { return audio_; }
  void SetAudio(AudioDevice* audio) { audio_ = audio; }
  // A short buzz where the device has a vibration motor; nothing without one.
  void Vibrate(int milliseconds) const {
    if (vibrator_) vibrator_(milliseconds);
  }
  void SetVibrator(std::function<void(int milliseconds)> vibrator) { vibrator_ = std::move(vibrator); }

  // ---- application quit ----
  void Quit();  // calls OnApplicationQuit on every live component once, then sets the flag
  void Pause(bool paused);  // calls OnApplicationPause(paused) on every live component
  bool QuitRequested() const { return quitRequested_; }

  // ---- engine internals used by SceneNode and Component ----
  void Attach(SceneNode& node, std::unique_ptr<Component> component, int executionOrder);
  void OnActiveChanged(SceneNode& node);  // the node's activeInHierarchy may have flipped in its subtree
  // The node has a new parent: it joins a destroyed parent's fate, or leaves
  // the one it shared with its old parent. True when that took it (or part of
  // its subtree) off the destroy list.
  bool OnReparented(SceneNode& node);
  void OnEnabledChanged(Component& component);

 private:
  friend class SceneNode;
  struct Delayed {
    Ref<SceneObject> target;
    SceneObject* raw;
    bool isNode;
    double when;
  };

  void Wake(Component& c);
  void UpdateLive(Component& c);
  void RunStartStep();
  void MergePending();
  void Dispatch(std::vector<Component*>& list, uint8_t bit, void (*call)(Component&));
  void MarkSubtree(SceneNode& node);
  void JoinDestroyed(SceneNode& node);
  bool UnmarkSubtree(SceneNode& node);
  void FlushDestroyed();
  static bool Before(const Component* a, const Component* b);
  std::vector<Component*> LiveComponentsInOrder() const;  // active and enabled, in execution order

  std::vector<std::unique_ptr<SceneNode>> nodes_;
  std::vector<SceneNode*> roots_;
  std::vector<Component*> fixedList_, frameList_, afterList_;
  std::vector<Component*> pendingAdd_;
  std::vector<Component*> startQueue_, startBatch_;
  std::vector<SceneNode*> destroyNodes_;
  std::vector<Component*> destroyComponents_;
  std::vector<Delayed> delayed_;
  // Scratch lists kept between frames so that switching nodes on and off and
  // destroying them during a run does not allocate. Switching nests (an
  // OnEnable may switch other nodes): one pair per level, each behind a
  // pointer so that a deeper level's growth does not move a shallower one's.
  struct ActiveScratch {
    std::vector<SceneNode*> nodes;
    std::vector<Component*> components;
  };
  std::vector<std::unique_ptr<ActiveScratch>> activeScratch_;
  size_t activeDepth_ = 0;
  std::vector<SceneNode*> flushNodes_, flushDeadNodes_, flushSubtree_;
  std::vector<Component*> flushComponents_, flushDeadComponents_;
  struct DrawnPose {
    SceneNode* node;
    Vec3 position;  // world, to draw at
    Quat rotation;
    Vec3 localPosition;  // its own local pose, given back after drawing
    Quat localRotation;
  };
  const DrawnPose* FindDrawnPose(const SceneNode& node) const;
  std::vector<DrawnPose> drawnPoses_;
  bool drawnApplied_ = false;
  std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
  SequenceScheduler sequences_;
  Time time_;
  Input input_;
  double fixedAccumulator_ = 0;
  uint64_t nextSerial_ = 1;
  bool maskChanged_ = false;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
  bool flushing_ = false;  // FlushDestroyed is running (OnDisable/OnDestroy handlers)
  KeyValueStore* store_ = nullptr;
  std::unique_ptr<Random> random_;
  Templates* templates_ = nullptr;
  AudioDevice* audio_ = nullptr;
  std::function<void(int)> vibrator_;
};

// ---- templates ----

template <class T>
T* Scene::FindComponent(bool includeInactive) const {
  for (const auto& n : nodes_) {
    if (n->IsPendingDestroy() || (!includeInactive && !n->ActiveInHierarchy())) continue;
    for (const auto& c : n->Components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) return t;
  }
  return nullptr;
}

template <class T>
void Scene::FindComponents(std::vector<T*>& out, bool includeInactive) const {
  for (const auto& n : nodes_) {
    if (n->IsPendingDestroy() || (!includeInactive && !n->ActiveInHierarchy())) continue;
    for (const auto& c : n->Components())
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) out.push_back(t);
  }
}

template <class T>
T& Scene::System() {
  const std::type_index key(typeid(T));
  for (auto& [type, system] : systems_)
    if (type == key) return static_cast<T&>(*system);
  systems_.emplace_back(key, std::make_unique<T>(*this));
  return static_cast<T&>(*systems_.back().second);
}

}  // namespace platform
