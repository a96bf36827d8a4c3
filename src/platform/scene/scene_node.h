// A node of the scene tree: identity (name, tag, layer), the active flag, a
// transform relative to the parent, ordered children and the components on
// it. Nodes are made and destroyed only through their Scene, which owns them.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {

class Scene;

enum class Space { Self, World };

class SceneNode : public SceneObject {
 public:
  ~SceneNode() override;

  // ---- identity ----
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  Scene& GetScene() const { return *scene_; }

  // ---- activity ----
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // ---- hierarchy ----
  SceneNode* Parent() const { return parent_; }
  // Re-parents (nullptr = top level). keepWorldPose keeps the world position,
  // rotation and (approximately, for non-uniform parents) scale.
  void SetParent(SceneNode* parent, bool keepWorldPose = true);
  const std::vector<SceneNode*>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  SceneNode* Child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  int SiblingIndex() const;
  void SetAsLastSibling();
  void SetSiblingIndex(int index);
  // A descendant by path of names ("Body/Head"); direct children first.
  SceneNode* Find(std::string_view path) const;
  // Any descendant with this name, depth first; nullptr if none.
  SceneNode* FindDeep(std::string_view name) const;
  bool IsChildOf(const SceneNode* ancestor) const;  // true for itself too

  // ---- transform: local ----
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Moved();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    Moved();
  }
  Vec3 LocalEulerAngles() const { return ToEuler(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) {
    localRotation_ = Euler(degrees);
    Moved();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    Moved();
  }
  void SetLocalPose(Vec3 position, Quat rotation) {
    localPosition_ = position;
    SetLocalRotation(rotation);
  }

  // ---- transform: world ----
  // World values are cached and recomputed only after this node or one of
  // its parents has moved (a dirty flag that a move sets down the subtree),
  // with the same arithmetic as an uncached walk up the parents, so cached
  // and fresh values are equal to the bit.
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quat Rotation() const;
  void SetRotation(Quat world);
  void SetPositionAndRotation(Vec3 world, Quat rotation);
  Vec3 EulerAngles() const { return ToEuler(Rotation()); }
  Vec3 LossyScale() const;
  Mat4 LocalMatrix() const;
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 Right() const { return Rotation() * axis::Right; }
  Vec3 Up() const { return Rotation() * axis::Up; }
  Vec3 Forward() const { return Rotation() * axis::Forward; }

  // Changes whenever the world pose or scale of this node may have changed
  // (it moved, a parent moved, it changed parent): a reader that kept the
  // stamp with what it computed from the pose knows it is still valid.
  uint64_t WorldStamp() const { return worldStamp_; }

  // ---- conversions ----
  Vec3 TransformPoint(Vec3 local) const;            // local point -> world
  Vec3 InverseTransformPoint(Vec3 world) const;     // world point -> local
  Vec3 TransformDirection(Vec3 local) const;        // rotation only
  Vec3 InverseTransformDirection(Vec3 world) const; // rotation only
  Vec3 TransformVector(Vec3 local) const;           // rotation and scale

  // ---- motion ----
  void Translate(Vec3 delta, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void LookAt(Vec3 worldTarget, Vec3 worldUp = axis::Up);

  // ---- components ----
  template <class T, class... A>
  T* AddComponent(A&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  // Self first, then descendants depth first; inactive nodes skipped unless asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Self first, then each parent up to the top.
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  SceneNode(Scene& scene, std::string name);
  void AttachComponent(std::unique_ptr<Component> component, int executionOrder);
  void RefreshActiveInHierarchy(bool parentActive);
  void CollectSubtree(std::vector<SceneNode*>& out);
  // The local transform changed: this node's world values and those of its
  // subtree are stale. A dirty node's subtree is dirty already, so the walk
  // stops there.
  void Moved() {
    if (!worldDirty_) MarkWorldDirty();
  }
  void MarkWorldDirty();
  void RefreshWorld() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  SceneNode* parent_ = nullptr;
  std::vector<SceneNode*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  // World cache; valid while !worldDirty_ (inverse while !inverseDirty_).
  mutable Mat4 world_{1.0f};
  mutable Mat4 worldInverse_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
  mutable bool worldDirty_ = true;
  mutable bool inverseDirty_ = true;
  uint64_t worldStamp_ = 0;
};

}  // namespace platform

#include "platform/scene/scene_node_inl.h"
