// Stateless helpers on the scene tree that any component may use: building
// state tables, naming and finding nodes, switching components and layers in
// a subtree, visibility and nearest-object searches.
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"
#include "services/state_default.h"

namespace platform {
struct Bounds;
class Camera;
class Frustum;
class MeshRenderer;
}  // namespace platform

namespace game {

class Functions {
 public:
  // ---- state tables ----
  // Adds a state with the default guard and the given entry and exit actions.
  // An id already in the table is an authoring error: reported, the table
  // is left as it was, and false returned.
  static bool AddState(std::map<int, StateDefault>& statesMap, int stateId, std::function<void()> OnStart,
                       std::function<void(int)> OnEnd);

  // ---- names and lookup ----
  static std::string GetFullName(const platform::SceneNode& node);  // "Root/Child/Node"
  // `parent` itself first, then its descendants depth first, inactive ones included.
  static platform::SceneNode* FindObject(platform::SceneNode* parent, std::string_view name);
  // The Ts on `node`, then those of each child in order, recursively; inactive ones included.
  template <class T>
  static std::vector<T*> GetAllComponents(const platform::SceneNode& node);

  // ---- switching ----
  // Every component of `content` and its descendants, inactive ones included.
  static void SetActiveAllComponents(platform::SceneNode& content, bool active);
  static void SetLayerRecursively(platform::SceneNode& node, int layer);
  // Adds `increment` to each renderer's sortingOrder.
  template <class Renderer>
  static void ChangeLayerForAll(std::span<Renderer* const> renderers, int increment);
  template <class T>
  static void RemoveNull(std::vector<T*>& list);
  template <class T>
  static void RemoveNull(std::vector<platform::Ref<T>>& list);

  // ---- visibility ----
  // True when the world bounds meet the camera's view volume.
  static bool IsObjectVisible(const platform::Frustum& camera, const platform::Bounds& rendererBounds);
  // True when the renderer's world bounds meet the camera's six frustum planes.
  static bool IsObjectVisible(const platform::Camera& camera, const platform::MeshRenderer& renderer);

  // ---- nearest object ----
  // The nearest entry of `objects` to the point that is not in `exclude`;
  // ties go to the earlier entry; nullptr when nothing is left.
  static platform::SceneNode* FindNearest(platform::Vec3 point, std::span<platform::SceneNode* const> objects,
                                          std::span<platform::SceneNode* const> exclude = {});
  static platform::SceneNode* FindNearest(platform::Vec2 point, std::span<platform::SceneNode* const> objects,
                                          std::span<platform::SceneNode* const> exclude = {});
  // From obj's position; obj itself is never the answer.
  static platform::SceneNode* FindNearest(const platform::SceneNode& obj, std::span<platform::SceneNode* const> objects,
                                          std::span<platform::SceneNode* const> exclude = {});
  // As above, then dropped when farther than maxSearchDistance in the x-y
  // plane (z ignored for the limit, not for the choice).
  static platform::SceneNode* FindNearest(const platform::SceneNode& obj, std::span<platform::SceneNode* const> objects,
                                          float maxSearchDistance, std::span<platform::SceneNode* const> exclude = {});
  // Over the nodes of component objects; returns the T of the nearest.
  template <class T, class C>
  static T* FindNearest(const platform::SceneNode& obj, const std::vector<T*>& objects, std::span<C* const> exclude);

 private:
  template <class T>
  static void CollectComponents(const platform::SceneNode& node, std::vector<T*>& out);
};

// ---- templates ----

template <class T>
void Functions::CollectComponents(const platform::SceneNode& node, std::vector<T*>& out) {
  node.GetComponents<T>(out);
  for (platform::SceneNode* child : node.Children()) CollectComponents(*child, out);
}

template <class T>
std::vector<T*> Functions::GetAllComponents(const platform::SceneNode& node) {
  std::vector<T*> out;
  CollectComponents(node, out);
  return out;
}

template <class Renderer>
void Functions::ChangeLayerForAll(std::span<Renderer* const> renderers, int increment) {
  for (Renderer* r : renderers)
    if (r) r->sortingOrder += increment;
}

template <class T>
void Functions::RemoveNull(std::vector<T*>& list) {
  std::erase(list, nullptr);
}

template <class T>
void Functions::RemoveNull(std::vector<platform::Ref<T>>& list) {
  std::erase_if(list, [](const platform::Ref<T>& r) { return !r; });
}

template <class T, class C>
T* Functions::FindNearest(const platform::SceneNode& obj, const std::vector<T*>& objects, std::span<C* const> exclude) {
  std::vector<platform::SceneNode*> nodes;
  nodes.reserve(objects.size());
  for (T* o : objects) nodes.push_back(o ? &o->Node() : nullptr);
  std::vector<platform::SceneNode*> excluded;
  excluded.reserve(exclude.size());
  for (C* c : exclude)
    if (c) excluded.push_back(&c->Node());
  platform::SceneNode* nearest = FindNearest(obj, nodes, excluded);
  return nearest ? nearest->GetComponent<T>() : nullptr;
}

}  // namespace game
