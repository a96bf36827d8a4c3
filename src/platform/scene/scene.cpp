#include "platform/scene/scene.h"

#include <algorithm>
#include <cassert>

#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/store/key_value_store.h"
#include "platform/templates/templates.h"

namespace platform {

namespace {
Scene* g_current = nullptr;
Scene* g_previous = nullptr;  // restored when a scene made after it goes away (tests nest scenes)
}  // namespace

Scene::Scene() : random_(std::make_unique<Random>(0x5EEDu)) {
  g_previous = g_current;
  g_current = this;
}

Scene* Scene::Current() { return g_current; }

Scene::~Scene() {
  if (g_current == this) g_current = g_previous != this ? g_previous : nullptr;
  if (g_previous == this) g_previous = nullptr;
  tearingDown_ = true;
  sequences_.Clear();
  for (SceneNode* root : std::vector<SceneNode*>(roots_)) Destroy(root);
  FlushDestroyed();
  sequences_.Clear();  // anything OnDestroy started
  systems_.clear();
}

bool Scene::Before(const Component* a, const Component* b) {
  return a->order_ != b->order_ ? a->order_ < b->order_ : a->serial_ < b->serial_;
}

// ---- nodes ----

SceneNode* Scene::CreateNode(std::string name, SceneNode* parent) {
  nodes_.emplace_back(new SceneNode(*this, std::move(name)));
  SceneNode* node = nodes_.back().get();
  if (parent) {
    node->parent_ = parent;
    parent->children_.push_back(node);
    node->activeInHierarchy_ = parent->activeInHierarchy_;
    if (parent->pendingDestroy_) JoinDestroyed(*node);  // freed with the subtree it was made in
  } else {
    roots_.push_back(node);
  }
  return node;
}

SceneNode* Scene::FindActiveNode(std::string_view name) const {
  for (const auto& n : nodes_)
    if (n->name_ == name && n->activeInHierarchy_ && !n->pendingDestroy_) return n.get();
  return nullptr;
}

void Scene::Destroy(SceneNode* node, float delaySeconds) {
  if (!node) return;
  if (node->pendingDestroy_) {
    // Already going with an ancestor: remembered in its own right as well,
    // so that moving it out from under that ancestor does not save it.
    if (delaySeconds <= 0 && std::find(destroyNodes_.begin(), destroyNodes_.end(), node) == destroyNodes_.end())
      destroyNodes_.push_back(node);
    return;
  }
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<SceneObject>(node), node, true, time_.time + delaySeconds});
    return;
  }
  MarkSubtree(*node);
  destroyNodes_.push_back(node);
}

void Scene::Destroy(Component* component, float delaySeconds) {
  if (!component) return;
  if (component->pendingDestroy_) {
    if (delaySeconds <= 0 &&
        std::find(destroyComponents_.begin(), destroyComponents_.end(), component) == destroyComponents_.end())
      destroyComponents_.push_back(component);
    return;
  }
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<SceneObject>(component), component, false, time_.time + delaySeconds});
    return;
  }
  component->pendingDestroy_ = true;
  destroyComponents_.push_back(component);
}

void Scene::MarkSubtree(SceneNode& node) {
  node.pendingDestroy_ = true;
  for (auto& c : node.components_) c->pendingDestroy_ = true;
  for (SceneNode* child : node.children_) MarkSubtree(*child);
}

// A node that has come under a destroyed one goes with it. While the flush
// runs, the subtrees it works on are already gathered: the node is queued
// for its next round instead.
void Scene::JoinDestroyed(SceneNode& node) {
  MarkSubtree(node);
  if (flushing_) destroyNodes_.push_back(&node);
}

// Clears the marks an ancestor's Destroy put on `node`'s subtree; nodes and
// components destroyed in their own right keep theirs.
bool Scene::UnmarkSubtree(SceneNode& node) {
  if (!node.pendingDestroy_) return false;
  if (std::find(destroyNodes_.begin(), destroyNodes_.end(), &node) != destroyNodes_.end()) return false;
  node.pendingDestroy_ = false;
  for (auto& c : node.components_)
    if (std::find(destroyComponents_.begin(), destroyComponents_.end(), c.get()) == destroyComponents_.end())
      c->pendingDestroy_ = false;
  for (SceneNode* child : node.children_) UnmarkSubtree(*child);
  return true;
}

bool Scene::OnReparented(SceneNode& node) {
  // The flush frees every marked node but detaches only what hangs under a
  // destroyed node then, so the marks must follow the tree: a marked node
  // outside it would be freed while still linked and registered.
  if (node.parent_ && node.parent_->pendingDestroy_) {
    if (!node.pendingDestroy_) JoinDestroyed(node);
    return false;
  }
  if (!node.pendingDestroy_) return false;
  if (flushing_) {
    // Moved out by a teardown handler: its components are already being torn
    // down, so it still goes, and is unlinked from its new parent as it does.
    destroyNodes_.push_back(&node);
    return false;
  }
  return UnmarkSubtree(node);
}

// ---- components ----

void Scene::Attach(SceneNode& node, std::unique_ptr<Component> owned, int executionOrder) {
  Component& c = *owned;
  c.node_ = &node;
  c.scene_ = this;
  c.serial_ = nextSerial_++;
  c.order_ = executionOrder;
  node.components_.push_back(std::move(owned));
  pendingAdd_.push_back(&c);
  c.OnAttach();
  if (node.pendingDestroy_) {
    c.pendingDestroy_ = true;
    // Added by a teardown handler to a node already gathered: detached in
    // the flush's next round rather than freed unregistered.
    if (flushing_) destroyComponents_.push_back(&c);
  }
  if (node.activeInHierarchy_ && !c.pendingDestroy_) Wake(c);
}

void Scene::Wake(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  c.OnCreate();
  UpdateLive(c);
}

void Scene::UpdateLive(Component& c) {
  const bool live = c.IsActiveAndEnabled();
  if (live == c.liveState_) return;
  c.liveState_ = live;
  if (live) {
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
    c.OnEnable();
  } else {
    c.OnDisable();
  }
}

void Scene::OnEnabledChanged(Component& c) {
  if (c.created_) UpdateLive(c);
}

void Scene::OnActiveChanged(SceneNode& node) {
  if (activeDepth_ == activeScratch_.size()) activeScratch_.push_back(std::make_unique<ActiveScratch>());
  ActiveScratch& scratch = *activeScratch_[activeDepth_];
  struct Nesting {
    size_t& depth;
    explicit Nesting(size_t& d) : depth(d) { ++depth; }
    ~Nesting() { --depth; }
  } nesting(activeDepth_);
  std::vector<SceneNode*>& subtree = scratch.nodes;
  std::vector<Component*>& affected = scratch.components;
  subtree.clear();
  affected.clear();
  node.CollectSubtree(subtree);
  for (SceneNode* n : subtree)
    for (auto& c : n->components_)
      if (!c->pendingDestroy_) affected.push_back(c.get());
  // Components waking together are created in execution order. Before is a
  // total order (serials are unique), so a plain sort is stable, and it
  // needs no buffer.
  std::sort(affected.begin(), affected.end(), Before);
  for (Component* c : affected) {
    if (!c->node_->activeInHierarchy_) {
      // Deactivation ends the component's sequences, as destruction does.
      sequences_.StopAllOf(c);
      UpdateLive(*c);
    } else if (!c->created_) {
      Wake(*c);
    } else {
      UpdateLive(*c);
    }
  }
}

// ---- frame ----

void Scene::MergePending() {
  if (pendingAdd_.empty()) return;
  // Few join at a time: each goes to its place in the sorted lists (no merge
  // buffer; Before is a total order, so the result is the same).
  std::sort(pendingAdd_.begin(), pendingAdd_.end(), Before);
  for (auto* list : {&fixedList_, &frameList_, &afterList_})
    for (Component* c : pendingAdd_) list->insert(std::upper_bound(list->begin(), list->end(), c, Before), c);
  pendingAdd_.clear();
}

void Scene::RunStartStep() {
  // Components activated by a start callback start in this same step, so
  // everything that exists before the frame callbacks has started.
  for (int round = 0; round < 16 && !startQueue_.empty(); ++round) {
    startBatch_.swap(startQueue_);
    startQueue_.clear();
    std::sort(startBatch_.begin(), startBatch_.end(), Before);
    for (Component* c : startBatch_) {
      c->startQueued_ = false;
      if (c->started_ || !c->IsActiveAndEnabled()) continue;  // re-queued when it goes live
      c->started_ = true;
      c->OnStart();
    }
    startBatch_.clear();
  }
}

void Scene::Dispatch(std::vector<Component*>& list, uint8_t bit, void (*call)(Component&)) {
  MergePending();
  // By index over a list that only changes between phases (see the header).
  for (size_t i = 0; i < list.size(); ++i) {
    Component* c = list[i];
    if (!(c->callbacks_ & bit) || !c->started_ || !c->IsActiveAndEnabled()) continue;
    call(*c);
    if (!(c->callbacks_ & bit)) maskChanged_ = true;
  }
}

void Scene::RunFrame(float realDeltaSeconds) {
  Time& t = time_;
  t.frameCount++;
  t.unscaledDeltaTime = std::clamp(realDeltaSeconds, 0.0f, Time::MAX_FRAME_TIME);
  t.deltaTime = t.unscaledDeltaTime * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += t.unscaledDeltaTime;
  sequences_.SetClock(t.time, t.frameCount);

  // 2. start step
  MergePending();
  RunStartStep();

  // 3. physics steps
  fixedAccumulator_ += t.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7 && steps < Time::MAX_FIXED_STEPS_PER_FRAME) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    Dispatch(fixedList_, kCallbackFixedStep, [](Component& c) { c.OnFixedStep(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->AfterFixedStep();
    t.inFixedStep = false;
    ++steps;
  }
  if (steps == Time::MAX_FIXED_STEPS_PER_FRAME) fixedAccumulator_ = 0;  // never spiral
  t.stepFraction = t.fixedDeltaTime > 0
                       ? std::clamp(static_cast<float>(fixedAccumulator_ / t.fixedDeltaTime), 0.0f, 1.0f)
                       : 1.0f;

  // 4. UI dispatch, then frame callbacks
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->BeforeFrame();
  Dispatch(frameList_, kCallbackFrame, [](Component& c) { c.OnFrame(); });

  // 5. sequences
  sequences_.ResumeReady(t.time, t.frameCount);

  // 6. animation
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->Animate(t.deltaTime);

  // 7. after-frame callbacks
  Dispatch(afterList_, kCallbackAfterFrame, [](Component& c) { c.OnAfterFrame(); });

  // 8. particles and other late systems
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i].second->AfterFrame(t.deltaTime);
}

// ---- drawn poses ----

const Scene::DrawnPose* Scene::FindDrawnPose(const SceneNode& node) const {
  for (const DrawnPose& d : drawnPoses_)
    if (d.node == &node) return &d;
  return nullptr;
}

void Scene::SetDrawnPose(SceneNode& node, Vec3 position, Quat rotation) {
  assert(!drawnApplied_ && "drawn poses are given before the frame is drawn");
  for (DrawnPose& d : drawnPoses_)
    if (d.node == &node) {
      d.position = position;
      d.rotation = rotation;
      return;
    }
  drawnPoses_.push_back({&node, position, rotation, {}, {}});
}

Vec3 Scene::DrawnPosition(const SceneNode& node) const {
  const DrawnPose* d = FindDrawnPose(node);
  return d ? d->position : node.Position();
}

Quat Scene::DrawnRotation(const SceneNode& node) const {
  const DrawnPose* d = FindDrawnPose(node);
  return d ? d->rotation : node.Rotation();
}

Vec3 Scene::DrawnTransformPoint(const SceneNode& node, Vec3 local) const {
  const DrawnPose* d = FindDrawnPose(node);
  return d ? d->position + d->rotation * (node.LossyScale() * local) : node.TransformPoint(local);
}

void Scene::ApplyDrawnPoses() {
  if (drawnApplied_) return;
  drawnApplied_ = true;
  for (DrawnPose& d : drawnPoses_) {
    d.localPosition = d.node->localPosition_;
    d.localRotation = d.node->localRotation_;
    d.node->SetPositionAndRotation(d.position, d.rotation);
  }
}

void Scene::RestoreDrawnPoses() {
  if (drawnApplied_) {
    // Last applied first: a node inside another gets back its own pose
    // before its parent's comes back.
    for (size_t i = drawnPoses_.size(); i-- > 0;) {
      SceneNode& n = *drawnPoses_[i].node;
      n.localPosition_ = drawnPoses_[i].localPosition;
      n.localRotation_ = drawnPoses_[i].localRotation;
      n.MarkWorldDirty();
    }
  }
  drawnApplied_ = false;
  drawnPoses_.clear();
}

void Scene::EndFrame() {
  RestoreDrawnPoses();  // a frame that was never drawn forgets its poses too
  // The frame is on screen: the work it did not have to wait for. What it
  // destroys goes with this frame's queue below.
  sequences_.ResumeAtEndOfFrame(time_.frameCount);
  // Delayed destruction whose time has come joins this frame's queue.
  if (!delayed_.empty()) {
    for (auto& d : delayed_) {
      if (!d.target || time_.time < d.when) continue;
      if (d.isNode)
        Destroy(static_cast<SceneNode*>(d.raw));
      else
        Destroy(static_cast<Component*>(d.raw));
      d.raw = nullptr;
    }
    std::erase_if(delayed_, [](const Delayed& d) { return !d.raw || !d.target; });
  }
  FlushDestroyed();
  if (maskChanged_) {
    maskChanged_ = false;
    std::erase_if(fixedList_, [](Component* c) { return !(c->callbacks_ & kCallbackFixedStep); });
    std::erase_if(frameList_, [](Component* c) { return !(c->callbacks_ & kCallbackFrame); });
    std::erase_if(afterList_, [](Component* c) { return !(c->callbacks_ & kCallbackAfterFrame); });
  }
  input_.BeginFrame();
}

void Scene::FlushDestroyed() {
  if (destroyNodes_.empty() && destroyComponents_.empty()) return;
  // Member scratch lists (OnDestroy only queues more, it never flushes).
  std::vector<SceneNode*>& deadNodes = flushDeadNodes_;
  std::vector<Component*>& deadComponents = flushDeadComponents_;
  std::vector<SceneNode*>& nodes = flushNodes_;
  std::vector<Component*>& comps = flushComponents_;
  std::vector<SceneNode*>& subtree = flushSubtree_;
  deadNodes.clear();
  deadComponents.clear();
  flushing_ = true;
  // OnDestroy may destroy more; loop until the queue stays empty.
  while (!destroyNodes_.empty() || !destroyComponents_.empty()) {
    nodes.clear();
    nodes.swap(destroyNodes_);
    comps.clear();
    comps.swap(destroyComponents_);
    for (SceneNode* n : nodes) {
      subtree.clear();
      n->CollectSubtree(subtree);
      // Marked again as it is now: everything below goes, and only that.
      MarkSubtree(*n);
      for (SceneNode* s : subtree)
        for (auto& c : s->components_) comps.push_back(c.get());
      deadNodes.push_back(n);
    }
    for (Component* c : comps) {
      if (std::find(deadComponents.begin(), deadComponents.end(), c) != deadComponents.end()) continue;
      deadComponents.push_back(c);
      sequences_.StopAllOf(c);
      if (c->liveState_) {
        c->liveState_ = false;
        c->OnDisable();
      }
      if (c->created_) c->OnDestroy();
      sequences_.StopAllOf(c);  // anything OnDisable/OnDestroy started
      c->OnDetach();
    }
  }
  flushing_ = false;
  // Drop every list entry before freeing (entries are compared, never read, after).
  auto dead = [](Component* c) { return c->pendingDestroy_; };
  std::erase_if(fixedList_, dead);
  std::erase_if(frameList_, dead);
  std::erase_if(afterList_, dead);
  std::erase_if(pendingAdd_, dead);
  std::erase_if(startQueue_, dead);

  // Free lone components (their node lives on).
  for (Component* c : deadComponents) {
    SceneNode* n = c->node_;
    if (n->pendingDestroy_) continue;  // freed with its node
    std::erase_if(n->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  // Unlink destroyed subtrees from the live tree, then free their nodes.
  for (SceneNode* n : deadNodes) {
    auto& list = n->parent_ ? n->parent_->children_ : roots_;
    if (!n->parent_ || !n->parent_->pendingDestroy_) list.erase(std::remove(list.begin(), list.end(), n), list.end());
  }
  std::erase_if(nodes_, [](const std::unique_ptr<SceneNode>& n) { return n->pendingDestroy_; });
  deadNodes.clear();  // freed: no pointer into them is kept
  deadComponents.clear();
  nodes.clear();
  comps.clear();
  subtree.clear();
}

// ---- services ----

KeyValueStore& Scene::Store() const {
  assert(store_ && "the engine sets a store before the scene runs");
  return *store_;
}

void Scene::SetSeed(uint64_t seed) { random_->Seed(seed); }

Templates& Scene::GetTemplates() const {
  assert(templates_ && "the engine sets the templates registry before the scene runs");
  return *templates_;
}

std::vector<Component*> Scene::LiveComponentsInOrder() const {
  std::vector<Component*> all;
  for (const auto& n : nodes_)
    for (const auto& c : n->components_)
      if (c->IsActiveAndEnabled()) all.push_back(c.get());
  std::stable_sort(all.begin(), all.end(), Before);
  return all;
}

void Scene::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (Component* c : LiveComponentsInOrder()) c->OnApplicationQuit();
}

void Scene::Pause(bool paused) {
  for (Component* c : LiveComponentsInOrder()) c->OnApplicationPause(paused);
}

}  // namespace platform
