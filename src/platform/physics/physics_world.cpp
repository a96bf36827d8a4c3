#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <limits>
#include <string>

#include "platform/log/log.h"

namespace platform {

namespace {

constexpr float OFF = std::numeric_limits<float>::infinity();  // proxy bound of a collider that is off
// Newly added colliders beyond this many in one step are placed by a full
// sort rather than by insertion (a level being built).
constexpr int INSERTION_SORT_MAX_ADDED = 32;
// The sort axis changes only when another axis spreads this much more, so a
// level whose spread is about even does not flip between axes every step.
constexpr double AXIS_SWITCH_RATIO = 1.5;

bool LayerInRange(int layer) { return layer >= 0 && layer < PhysicsWorld::LAYER_COUNT; }

}  // namespace

PhysicsWorld::PhysicsWorld(Scene&) { std::fill(std::begin(layerMasks_), std::end(layerMasks_), ALL_LAYERS); }

PhysicsWorld::~PhysicsWorld() {
  for (Collider* c : colliders_) c->world_ = nullptr;
}

// ---- membership ----

void PhysicsWorld::Add(Collider& c) {
  c.world_ = this;
  c.id_ = nextId_++;
  c.active_ = false;
  c.changed_ = false;
  c.dirty_ = false;
  c.sweepValid_ = false;
  colliders_.push_back(&c);
  proxies_.push_back({OFF, OFF, &c});
  ++addedSinceSort_;
}

void PhysicsWorld::Remove(Collider& c) {
  assert(!dispatching_ && "colliders are freed at the end of the frame, never during a physics step");
  // The exits go out after the collider has left every list. The scratch list
  // is reused; should a handler ever cause a nested removal, that one takes a
  // list of its own.
  std::vector<Pair> local;
  std::vector<Pair>& ended = detachScratch_.empty() ? detachScratch_ : local;
  for (const Pair& p : touching_)
    if (p.a == &c || p.b == &c) ended.push_back(p);
  if (!ended.empty())
    std::erase_if(touching_, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
  if (auto it = std::find(colliders_.begin(), colliders_.end(), &c); it != colliders_.end()) colliders_.erase(it);
  std::erase_if(proxies_, [&c](const Proxy& p) { return p.collider == &c; });
  c.world_ = nullptr;
  stats_.touching = static_cast<int>(touching_.size());
  for (size_t i = 0; i < ended.size(); ++i) Notify(ended[i], Event::Exit);
  ended.clear();
}

// ---- layers ----

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (!LayerInRange(a) || !LayerInRange(b)) {
    Log::Error("physics", "SetLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                              " must both be within 0.." + std::to_string(LAYER_COUNT - 1) + "; ignored");
    return;
  }
  if (collide) {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  } else {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  }
  retestAll_ = true;
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  // A layer outside the range (reported once per collider at the step)
  // collides with everything.
  if (!LayerInRange(a) || !LayerInRange(b)) return true;
  return (layerMasks_[a] >> b) & 1u;
}

// ---- immediate queries ----

bool PhysicsWorld::Overlaps(const Collider& a, const Collider& b) const {
  return ShapesOverlap(a.ComputeWorldShape(), b.ComputeWorldShape());
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, uint32_t layerMask) const {
  out.clear();
  const WorldShape probe = MakeSphere(center, std::max(radius, 0.0f));
  const Aabb probeBounds = ShapeBounds(probe);
  for (Collider* c : colliders_) {
    if (!c->IsActiveAndEnabled()) continue;
    const int layer = c->Node().Layer();
    if (LayerInRange(layer) && !((layerMask >> layer) & 1u)) continue;
    const WorldShape shape = c->ComputeWorldShape();
    if (AabbsOverlap(ShapeBounds(shape), probeBounds) && ShapesOverlap(probe, shape)) out.push_back(c);
  }
}

// ---- step ----

void PhysicsWorld::AfterFixedStep() {
  Refresh();
  SortProxies();
  FindPairs();
  Diff();
  retestAll_ = false;  // before the handlers: one of them may change the masks again
  Dispatch();
}

void PhysicsWorld::Refresh() {
  // Read every collider's shape as it is at the end of this step, and decide
  // which ones need their pairs retested.
  double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
  int active = 0;
  for (Collider* c : colliders_) {
    if (!c->IsActiveAndEnabled()) {
      c->active_ = false;
      c->changed_ = false;
      c->dirty_ = false;
      continue;
    }
    const SceneNode& node = c->Node();
    // A collider whose node has not moved and whose settings are the same
    // keeps the shape of the last step (NaN settings never compare equal,
    // so they are checked and reported afresh).
    const Vec4 settings = c->ShapeSettings();
    const bool same = c->active_ && node.WorldStamp() == c->shapeStamp_ && c->center == c->shapeCenter_ &&
                      settings == c->shapeSettings_;
    const WorldShape shape = same ? c->shape_ : c->ComputeWorldShape();
    c->shapeStamp_ = node.WorldStamp();
    c->shapeCenter_ = c->center;
    c->shapeSettings_ = settings;
    const int layer = node.Layer();
    if (!LayerInRange(layer)) c->ReportSetting("layer", "is outside 0..31; it collides with every layer");
    Vec3 travel{0, 0, 0};
    if (c->active_ && c->sweepValid_) {
      travel = shape.center - c->shape_.center;
      if (glm::dot(travel, travel) > TELEPORT_DISTANCE_M * TELEPORT_DISTANCE_M) travel = Vec3(0);  // placed, not moved
    }
    const bool changed = !c->active_ || retestAll_ || !(shape == c->shape_) || layer != c->layer_ ||
                         c->isTrigger != c->trigger_ || node.Parent() != c->parent_;
    // A pair's last result stays true only if neither side changed in this
    // step or the one before: the one before may have been a sweep.
    c->dirty_ = changed || c->changed_;
    c->changed_ = changed;
    c->shape_ = shape;
    c->travel_ = travel;
    c->layer_ = layer;
    c->trigger_ = c->isTrigger;
    c->parent_ = node.Parent();
    c->active_ = true;
    c->sweepValid_ = true;
    const Aabb now = ShapeBounds(shape);
    c->sweptBounds_ = travel == Vec3(0) ? now : Union(now, Translated(now, -travel));
    for (int k = 0; k < 3; ++k) {
      sum[k] += shape.center[k];
      sumSq[k] += double(shape.center[k]) * shape.center[k];
    }
    ++active;
  }
  stats_.activeColliders = active;
  if (active > 1) {
    double spread[3];
    for (int k = 0; k < 3; ++k) spread[k] = sumSq[k] - sum[k] * sum[k] / active;
    int widest = axis_;
    for (int k = 0; k < 3; ++k)
      if (spread[k] > spread[widest]) widest = k;
    if (widest != axis_ && spread[widest] > AXIS_SWITCH_RATIO * spread[axis_]) {
      axis_ = widest;
      fullSort_ = true;
    }
  }
}

void PhysicsWorld::SortProxies() {
  for (Proxy& p : proxies_) {
    if (p.collider->active_) {
      p.lo = p.collider->sweptBounds_.min[axis_];
      p.hi = p.collider->sweptBounds_.max[axis_];
    } else {
      p.lo = p.hi = OFF;  // sinks to the end, where the sweep stops
    }
  }
  auto byLo = [](const Proxy& x, const Proxy& y) { return x.lo < y.lo; };
  if (fullSort_ || addedSinceSort_ > INSERTION_SORT_MAX_ADDED) {
    std::sort(proxies_.begin(), proxies_.end(), byLo);
  } else {
    // Nearly sorted from the last step: insertion sort is linear then.
    for (size_t i = 1; i < proxies_.size(); ++i) {
      const Proxy moving = proxies_[i];
      size_t j = i;
      for (; j > 0 && proxies_[j - 1].lo > moving.lo; --j) proxies_[j] = proxies_[j - 1];
      proxies_[j] = moving;
    }
  }
  fullSort_ = false;
  addedSinceSort_ = 0;
}

PhysicsWorld::Pair PhysicsWorld::MakePair(Collider* x, Collider* y) {
  if (x->id_ > y->id_) std::swap(x, y);
  return {(uint64_t(x->id_) << 32) | y->id_, x, y};
}

bool PhysicsWorld::MayReport(const Collider& a, const Collider& b) const {
  if (!a.trigger_ && !b.trigger_) return false;  // two solid colliders: no rigid bodies to push apart
  if (!LayersCollide(a.layer_, b.layer_)) return false;
  const SceneNode& na = a.Node();
  const SceneNode& nb = b.Node();
  return !na.IsChildOf(&nb) && !nb.IsChildOf(&na);  // IsChildOf is true for the node itself
}

void PhysicsWorld::FindPairs() {
  next_.clear();
  // Pairs whose colliders both stood still: their last result holds.
  for (const Pair& p : touching_)
    if (p.a->active_ && p.b->active_ && !p.a->dirty_ && !p.b->dirty_ && MayReport(*p.a, *p.b)) next_.push_back(p);

  // Sort and sweep along the axis, testing pairs with a side that changed.
  const int o1 = (axis_ + 1) % 3, o2 = (axis_ + 2) % 3;
  int tested = 0;
  const size_t n = proxies_.size();
  for (size_t i = 0; i < n && proxies_[i].lo != OFF; ++i) {
    Collider* a = proxies_[i].collider;
    const float hi = proxies_[i].hi;
    const Aabb& ba = a->sweptBounds_;
    for (size_t j = i + 1; j < n && proxies_[j].lo <= hi; ++j) {
      Collider* b = proxies_[j].collider;
      if (!a->dirty_ && !b->dirty_) continue;
      const Aabb& bb = b->sweptBounds_;
      if (ba.min[o1] > bb.max[o1] || bb.min[o1] > ba.max[o1] || ba.min[o2] > bb.max[o2] || bb.min[o2] > ba.max[o2])
        continue;
      if (!MayReport(*a, *b)) continue;
      ++tested;
      if (SweptShapesOverlap(a->shape_, a->travel_ - b->travel_, b->shape_)) next_.push_back(MakePair(a, b));
    }
  }
  std::sort(next_.begin(), next_.end());
  stats_.pairsTested = tested;
}

void PhysicsWorld::Diff() {
  // Both lists are sorted by key: one merge for the exits, one for the enters.
  pending_.clear();
  size_t i = 0, j = 0;
  while (i < touching_.size()) {
    if (j == next_.size() || touching_[i].key < next_[j].key) {
      pending_.push_back({touching_[i++], Event::Exit});
    } else {
      if (touching_[i].key == next_[j].key) ++i;
      ++j;
    }
  }
  i = 0;
  j = 0;
  while (j < next_.size()) {
    if (i == touching_.size() || next_[j].key < touching_[i].key) {
      pending_.push_back({next_[j++], Event::Enter});
    } else {
      if (touching_[i].key == next_[j].key) ++j;
      ++i;
    }
  }
  touching_.swap(next_);
  stats_.touching = static_cast<int>(touching_.size());
}

void PhysicsWorld::Dispatch() {
  // Handlers may add colliders (joining at the next step) or switch them off;
  // nothing is freed before the frame ends, so every pointer here stays valid.
  dispatching_ = true;
  for (size_t k = 0; k < pending_.size(); ++k) {
    const Pending ev = pending_[k];
    if (ev.event == Event::Enter &&
        (!ev.pair.a->IsActiveAndEnabled() || !ev.pair.b->IsActiveAndEnabled())) {
      ErasePair(ev.pair.key);  // switched off by an earlier handler: it never began
      continue;
    }
    Notify(ev.pair, ev.event);
  }
  pending_.clear();
  dispatching_ = false;
}

void PhysicsWorld::Notify(const Pair& pair, Event event) {
  NotifyNode(*pair.a, *pair.b, event);
  NotifyNode(*pair.b, *pair.a, event);
}

void PhysicsWorld::NotifyNode(Collider& self, Collider& other, Event event) {
  // By index and bounded by the count at the start: a handler may add
  // components to this node, and those did not see the overlap begin.
  const auto& components = self.Node().Components();
  const size_t count = components.size();
  for (size_t i = 0; i < count && i < components.size(); ++i) {
    Component& c = *components[i];
    if (!c.IsActiveAndEnabled()) continue;
    if (event == Event::Enter)
      ComponentHooks::TriggerEnter(c, other);
    else
      ComponentHooks::TriggerExit(c, other);
  }
}

void PhysicsWorld::ErasePair(uint64_t key) {
  auto it = std::lower_bound(touching_.begin(), touching_.end(), Pair{key, nullptr, nullptr});
  if (it != touching_.end() && it->key == key) touching_.erase(it);
  stats_.touching = static_cast<int>(touching_.size());
}

}  // namespace platform
