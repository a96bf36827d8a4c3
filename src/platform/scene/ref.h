// Weak handles to scene objects. Anything in a level may be destroyed while
// others still point at it; a Ref tests false from the moment its target is
// freed (end of the frame in which it was destroyed), so a stale reference is
// a detectable state, never a dangling pointer.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>

namespace platform {

// Shared between an object and every Ref to it; outlives the object.
struct Liveness {
  bool alive = true;
};

// Base of SceneNode and Component: carries the liveness token.
class SceneObject {
 public:
  SceneObject() : liveness_(std::make_shared<Liveness>()), instanceId_(NextInstanceId()) {}
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  virtual ~SceneObject() { liveness_->alive = false; }

  const std::shared_ptr<Liveness>& LivenessToken() const { return liveness_; }
  // Unique for the life of the process (never reused), so it can key a
  // record about an object that may be gone.
  int64_t InstanceId() const { return instanceId_; }
  // True once Destroy was called; the object stays usable until the frame ends.
  bool IsPendingDestroy() const { return pendingDestroy_; }

 protected:
  friend class Scene;
  bool pendingDestroy_ = false;

 private:
  static int64_t NextInstanceId() {
    static int64_t next = 1;
    return next++;
  }
  std::shared_ptr<Liveness> liveness_;
  int64_t instanceId_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target), liveness_(target ? target->LivenessToken() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  explicit operator bool() const { return target_ && liveness_ && liveness_->alive; }
  T* Get() const { return *this ? target_ : nullptr; }
  T* operator->() const {
    assert(*this && "dereferencing a Ref whose target was destroyed");
    return target_;
  }
  T& operator*() const { return *operator->(); }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { *this = Ref(); }

 private:
  T* target_ = nullptr;
  std::shared_ptr<Liveness> liveness_;
};

}  // namespace platform
