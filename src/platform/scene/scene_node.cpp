/*
 * Keeps three things in step for a scene node: its place in the tree, its active flag and its
 * cached world transform. Parent pointers and child lists change together, and a node without a
 * parent sits in the scene's root list instead. Transform setters write local values and mark the
 * subtree stale; readers then climb to the parents and recompute only what is stale. Activity is
 * pushed down the subtree at once, and the scene is told of a change only after the flags are up
 * to date.
 */
#include "platform/scene/scene_node.h"

#include <algorithm>
#include <cassert>

#include "platform/log/log.h"
#include "platform/scene/scene.h"

namespace platform {

SceneNode::SceneNode(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

SceneNode::~SceneNode() = default;

void SceneNode::AttachComponent(std::unique_ptr<Component> component, int executionOrder) {
  scene_->Attach(*this, std::move(component), executionOrder);
}

// ---- activity ----

void SceneNode::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A top-level node has nothing above it to switch it off, so it counts as having an active
  // parent.
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  scene_->OnActiveChanged(*this);
}

void SceneNode::RefreshActiveInHierarchy(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (SceneNode* child : children_) child->RefreshActiveInHierarchy(activeInHierarchy_);
}

// Appends in parent-before-child order and does not clear what the list already holds.
void SceneNode::CollectSubtree(std::vector<SceneNode*>& out) {
  out.push_back(this);
  for (SceneNode* child : children_) child->CollectSubtree(out);
}

// ---- hierarchy ----

bool SceneNode::IsChildOf(const SceneNode* ancestor) const {
  // The walk starts at this node, so SetParent also refuses to make a node its own parent.
  for (const SceneNode* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorldPose) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Error("scene", "SetParent: '" + parent->Name() + "' is inside '" + name_ + "'; a node cannot become its own descendant");
    return;
  }
  // The world pose must be read before the links change, because it is computed through the old
  // parent.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();

  auto& oldList = parent_ ? parent_->children_ : scene_->roots_;
  oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
  parent_ = parent;
  (parent_ ? parent_->children_ : scene_->roots_).push_back(this);

  if (keepWorldPose) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    // Divides per axis: world scale 6 under a parent scale of 2 gives local scale 3. On an axis
    // where the parent's scale is almost zero, the world value is kept as the local one.
    Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1);
    auto safeDiv = [](float a, float b) { return std::abs(b) > 1e-12f ? a / b : a; };
    localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
  }
  MarkWorldDirty();  // a new parent moves it even when its local pose stays
  // Still the flag from under the old parent, since the refresh comes next.
  const bool before = activeInHierarchy_;
  RefreshActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
  // A node taken off the destroy list may hold components that were added
  // while it was on it and never woke: the activation pass wakes them.
  const bool reprieved = scene_->OnReparented(*this);
  if (before != activeInHierarchy_ || reprieved) scene_->OnActiveChanged(*this);
}

int SceneNode::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void SceneNode::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void SceneNode::SetSiblingIndex(int index) {
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The node is already out of the list, so the size counts only its siblings: with three others,
  // index 7 becomes 3 (last) and -2 becomes 0.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    // The first child with a matching name is taken for good. If two children are called "Body"
    // and only the second has a "Head", "Body/Head" finds nothing.
    const SceneNode* next = nullptr;
    for (SceneNode* child : node->children_)
      if (child->name_ == head) {
        next = child;
        break;
      }
    node = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  // An empty path never leaves the start node and gives nullptr, not the node itself.
  return const_cast<SceneNode*>(node == this ? nullptr : node);
}

SceneNode* SceneNode::FindDeep(std::string_view name) const {
  // Each child's whole subtree is searched before the next sibling, so a deep match under the
  // first child wins over a second child of that name.
  for (SceneNode* child : children_) {
    if (child->name_ == name) return child;
    if (SceneNode* found = child->FindDeep(name)) return found;
  }
  return nullptr;
}

// ---- transform ----

Mat4 SceneNode::LocalMatrix() const {
  // Scaling the rotation's columns applies scale first, then rotation, then translation.
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1.0f);
  return m;
}

void SceneNode::MarkWorldDirty() {
  worldDirty_ = true;
  inverseDirty_ = true;
  ++worldStamp_;
  for (SceneNode* child : children_)
    if (!child->worldDirty_) child->MarkWorldDirty();
}

void SceneNode::RefreshWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    // Parents are refreshed first, so a clean node never sits below a stale one; MarkWorldDirty
    // relies on this when it skips stale children.
    parent_->RefreshWorld();
    world_ = parent_->world_ * LocalMatrix();
    worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
    // Multiplied axis by axis without regard to rotation, so it is only approximate when a rotated
    // child has an unevenly scaled parent.
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
}

Mat4 SceneNode::LocalToWorld() const {
  RefreshWorld();
  return world_;
}

Mat4 SceneNode::WorldToLocal() const {
  RefreshWorld();
  // The inverse is computed only when asked for, so nodes that are merely drawn or read do not pay
  // for it.
  if (inverseDirty_) {
    worldInverse_ = glm::inverse(world_);
    inverseDirty_ = false;
  }
  return worldInverse_;
}

Vec3 SceneNode::Position() const {
  if (!parent_) return localPosition_;
  // Only the parent's matrix is needed, so this node's own cache may stay stale.
  parent_->RefreshWorld();
  return Vec3(parent_->world_ * Vec4(localPosition_, 1.0f));
}

void SceneNode::SetPosition(Vec3 world) {
  localPosition_ = parent_ ? Vec3(parent_->WorldToLocal() * Vec4(world, 1.0f)) : world;
  Moved();
}

Quat SceneNode::Rotation() const {
  RefreshWorld();
  return worldRotation_;
}

void SceneNode::SetRotation(Quat world) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * world : world);
  Moved();
}

void SceneNode::SetPositionAndRotation(Vec3 world, Quat rotation) {
  SetPosition(world);
  SetRotation(rotation);
}

Vec3 SceneNode::LossyScale() const {
  RefreshWorld();
  return worldScale_;
}

Vec3 SceneNode::TransformPoint(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 1.0f)); }
Vec3 SceneNode::InverseTransformPoint(Vec3 world) const { return Vec3(WorldToLocal() * Vec4(world, 1.0f)); }
Vec3 SceneNode::TransformDirection(Vec3 local) const { return Rotation() * local; }
Vec3 SceneNode::InverseTransformDirection(Vec3 world) const { return glm::inverse(Rotation()) * world; }
// With w = 0 the matrix's translation drops out; points use w = 1 to keep it.
Vec3 SceneNode::TransformVector(Vec3 local) const { return Vec3(LocalToWorld() * Vec4(local, 0.0f)); }

void SceneNode::Translate(Vec3 delta, Space space) {
  // The delta is rotated but not scaled, so its length is in world units in both spaces.
  SetPosition(Position() + (space == Space::Self ? Rotation() * delta : delta));
}

void SceneNode::Rotate(Vec3 eulerDegrees, Space space) {
  // Multiplying on the right turns about the node's own axes, on the left about the world's.
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * Euler(eulerDegrees));
  else
    SetRotation(Euler(eulerDegrees) * Rotation());
}

void SceneNode::Rotate(Vec3 ax, float degrees, Space space) {
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * AngleAxis(degrees, ax));
  else
    SetRotation(AngleAxis(degrees, ax) * Rotation());
}

void SceneNode::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - Position();
  // A target this close gives no usable direction, so the rotation is left alone.
  if (glm::length(d) < POSITION_EPSILON) return;
  SetRotation(LookRotation(d, worldUp));
}

}  // namespace platform
