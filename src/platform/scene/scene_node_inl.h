// Template members of SceneNode (component creation and lookup).
#pragma once

#include <type_traits>

namespace platform {

template <class T, class... A>
T* SceneNode::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from platform::Component");
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  // Taken before ownership moves away; moving the unique_ptr does not move the component, so the
  // pointer still refers to it.
  T* raw = owned.get();
  AttachComponent(std::move(owned), T::ExecutionOrder);
  return raw;
}

template <class T>
T* SceneNode::GetComponent() const {
  // The cast also matches classes derived from T. Components awaiting destruction are passed over,
  // although they are still in the list.
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) return t;
  return nullptr;
}

template <class T>
void SceneNode::GetComponents(std::vector<T*>& out) const {
  // Appends to whatever the caller's list already holds.
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsPendingDestroy()) out.push_back(t);
}

template <class T>
T* SceneNode::GetComponentInChildren(bool includeInactive) const {
  // Stopping here drops the whole subtree, which is right because nothing below an inactive node
  // can be active in the hierarchy.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (SceneNode* child : children_)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneNode::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  GetComponents<T>(out);
  for (SceneNode* child : children_) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneNode::GetComponentInParent() const {
  // Unlike the search through children, this one does not look at the active flag.
  for (const SceneNode* n = this; n; n = n->parent_)
    if (T* t = n->GetComponent<T>()) return t;
  return nullptr;
}

}  // namespace platform
