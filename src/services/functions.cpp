/*
 * Answers questions about the scene tree and changes whole subtrees by plain recursion, keeping
 * nothing between calls. The four FindNearest overloads here all end in one linear scan, Nearest,
 * and differ in the point they measure from and in whether the asking node is left out. Nodes come
 * back as borrowed pointers into the caller's tree, and nullptr means that nothing matched.
 */
#include "services/functions.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/log/log.h"
#include "platform/render/bounds.h"
#include "platform/render/camera.h"
#include "platform/render/frustum.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {

bool Excluded(const platform::SceneNode* node, std::span<platform::SceneNode* const> exclude) {
  return std::find(exclude.begin(), exclude.end(), node) != exclude.end();
}

// `also` is one more node to skip, so a caller can leave itself out without building a new exclude
// list; nullptr there changes nothing.
platform::SceneNode* Nearest(platform::Vec3 point, std::span<platform::SceneNode* const> objects,
                             std::span<platform::SceneNode* const> exclude, const platform::SceneNode* also) {
  platform::SceneNode* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (platform::SceneNode* candidate : objects) {
    // Entries may be null: the component version of FindNearest passes a null node for each null
    // component. The null test must come before Position() is called.
    if (!candidate || candidate == also || Excluded(candidate, exclude)) continue;
    const float d = glm::length(candidate->Position() - point);
    // The first usable candidate is taken whatever its distance, even an infinite one. The strict
    // comparison then keeps the earlier entry on a tie: distances 5, 3, 3 give the second entry.
    if (!best || d < bestDistance) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

}  // namespace

bool Functions::AddState(std::map<int, StateDefault>& statesMap, int stateId, std::function<void()> OnStart,
                         std::function<void(int)> OnEnd) {
  // Checked before the actions are moved from, so the emplace below always inserts.
  if (statesMap.count(stateId) != 0) {
    platform::Log::Error("services", "state " + std::to_string(stateId) +
                                         " is already in the table; the second one is not added");
    return false;
  }
  StateDefault state;
  // An empty std::function must not replace the default no-op, because calling an empty one throws
  // std::bad_function_call.
  if (OnStart) state.OnStart = std::move(OnStart);
  if (OnEnd) state.OnEnd = std::move(OnEnd);
  statesMap.emplace(stateId, std::move(state));
  return true;
}

std::string Functions::GetFullName(const platform::SceneNode& node) {
  std::string name = node.Name();
  // Each ancestor is put in front: "Node", then "Child/Node", then "Root/Child/Node".
  for (const platform::SceneNode* p = node.Parent(); p; p = p->Parent()) name = p->Name() + "/" + name;
  return name;
}

platform::SceneNode* Functions::FindObject(platform::SceneNode* parent, std::string_view name) {
  if (!parent) return nullptr;
  if (parent->Name() == name) return parent;
  // A child's whole subtree is searched before its next sibling, so a deep match under the first
  // child wins over a direct second child.
  for (platform::SceneNode* child : parent->Children())
    if (platform::SceneNode* found = FindObject(child, name)) return found;
  return nullptr;
}

// Switches the components' own enabled flags and leaves the active state of the nodes alone.
void Functions::SetActiveAllComponents(platform::SceneNode& content, bool active) {
  for (const auto& c : content.Components()) c->SetEnabled(active);
  for (platform::SceneNode* child : content.Children()) SetActiveAllComponents(*child, active);
}

void Functions::SetLayerRecursively(platform::SceneNode& node, int layer) {
  node.SetLayer(layer);
  for (platform::SceneNode* child : node.Children()) SetLayerRecursively(*child, layer);
}

bool Functions::IsObjectVisible(const platform::Frustum& camera, const platform::Bounds& rendererBounds) {
  return camera.Intersects(rendererBounds);
}

bool Functions::IsObjectVisible(const platform::Camera& camera, const platform::MeshRenderer& renderer) {
  const platform::Bounds bounds = renderer.WorldBounds();
  if (bounds.IsEmpty()) return false;  // nothing to draw is never seen
  return IsObjectVisible(camera.GetFrustum(), bounds);
}

platform::SceneNode* Functions::FindNearest(platform::Vec3 point, std::span<platform::SceneNode* const> objects,
                                            std::span<platform::SceneNode* const> exclude) {
  return Nearest(point, objects, exclude, nullptr);
}

platform::SceneNode* Functions::FindNearest(platform::Vec2 point, std::span<platform::SceneNode* const> objects,
                                            std::span<platform::SceneNode* const> exclude) {
  // The point lies at z = 0, but distances stay three-dimensional: from (0, 0), a node at (3, 0,
  // 0) beats one at (0, 0, 5).
  return Nearest({point.x, point.y, 0}, objects, exclude, nullptr);
}

platform::SceneNode* Functions::FindNearest(const platform::SceneNode& obj,
                                            std::span<platform::SceneNode* const> objects,
                                            std::span<platform::SceneNode* const> exclude) {
  return Nearest(obj.Position(), objects, exclude, &obj);
}

platform::SceneNode* Functions::FindNearest(const platform::SceneNode& obj,
                                            std::span<platform::SceneNode* const> objects, float maxSearchDistance,
                                            std::span<platform::SceneNode* const> exclude) {
  platform::SceneNode* nearest = Nearest(obj.Position(), objects, exclude, &obj);
  if (!nearest) return nullptr;
  const platform::Vec3 d = nearest->Position() - obj.Position();
  // Only the single nearest node is tested, with no second choice. With obj at the origin and a
  // limit of 4, a node at (5, 0, 0) is chosen over one at (3, 0, 10) and then dropped, so the
  // result is nullptr. A node exactly at the limit is kept.
  return glm::length(platform::Vec2(d.x, d.y)) > maxSearchDistance ? nullptr : nearest;
}

}  // namespace game
