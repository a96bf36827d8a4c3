// An action that can be handed to a scheduler and recognised again later:
// a (receiver, member function) pair, or a caller's key with a function. Two
// actions are equal when they name the same receiver and member function (or
// the same key). A component receiver is held weakly: once it is destroyed
// the action reports that it could not run instead of calling into freed
// memory.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/scene/ref.h"

namespace game {

class DeferredAction {
 public:
  DeferredAction() = default;

  // ---- making ----
  template <auto Method, class T>
  static DeferredAction Bind(T* receiver) {
    DeferredAction a;
    a.receiver_ = receiver;
    a.thunk_ = &Thunk<Method, T>;
    if constexpr (std::is_base_of_v<platform::SceneObject, T>) a.liveness_ = receiver->LivenessToken();
    return a;
  }
  static DeferredAction Keyed(const void* key, std::function<void()> fn) {
    DeferredAction a;
    a.receiver_ = const_cast<void*>(key);
    a.fn_ = std::make_shared<std::function<void()>>(std::move(fn));
    return a;
  }

  // ---- running ----
  // False when the receiver is gone (nothing ran). Exceptions pass through.
  bool Run() const {
    if (liveness_ && !liveness_->alive) return false;
    if (thunk_) {
      thunk_(receiver_);
      return true;
    }
    if (fn_ && *fn_) {
      (*fn_)();
      return true;
    }
    return false;
  }

  bool operator==(const DeferredAction& other) const {
    return receiver_ == other.receiver_ && thunk_ == other.thunk_;
  }
  explicit operator bool() const { return thunk_ || fn_; }

 private:
  template <auto Method, class T>
  static void Thunk(void* receiver) {
    (static_cast<T*>(receiver)->*Method)();
  }

  void* receiver_ = nullptr;
  void (*thunk_)(void*) = nullptr;
  std::shared_ptr<std::function<void()>> fn_;
  std::shared_ptr<platform::Liveness> liveness_;
};

}  // namespace game
