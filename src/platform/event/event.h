// Multicast list of handlers. A handler is a (receiver, operation) pair, so
// two subscriptions are equal exactly when they name the same object and the
// same member function:
//
//   levelChanged.Subscribe<&Heroine::OnLevelChanged>(this);
//   levelChanged.Unsubscribe<&Heroine::OnLevelChanged>(this);
//
// Subscribing twice calls the handler twice; Unsubscribe removes the last
// equal occurrence. Firing calls handlers in subscription order and is safe
// against handlers that change the list: a handler added during a firing is
// first called by the next firing, a handler removed during a firing is not
// called after its removal. Nothing allocates while firing.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

template <class... Args>
class Event {
 public:
  // ---- member-function handlers ----
  template <auto Method, class T>
  void Subscribe(T* receiver) {
    handlers_.push_back({receiver, &Thunk<Method, T>, nullptr});
  }
  template <auto Method, class T>
  void Unsubscribe(T* receiver) {
    RemoveLast(receiver, reinterpret_cast<const void*>(&Thunk<Method, T>));
  }

  // ---- free handlers, identified by a key of the caller's choice ----
  void Subscribe(const void* key, std::function<void(Args...)> fn) {
    handlers_.push_back({const_cast<void*>(key), nullptr, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
  }
  void Unsubscribe(const void* key) { RemoveLast(key, nullptr); }

  // ---- firing ----
  void Fire(Args... args) {
    ++firing_;
    const size_t count = handlers_.size();  // later additions wait for the next firing
    for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
      Handler h = handlers_[i];  // copy: the list may grow (and move) during the call
      if (h.removed) continue;
      if (h.thunk)
        h.thunk(h.receiver, args...);
      else if (h.fn)
        (*h.fn)(args...);
    }
    if (--firing_ == 0 && hasRemoved_) Compact();
  }

  size_t Count() const {
    size_t n = 0;
    for (const auto& h : handlers_) n += h.removed ? 0 : 1;
    return n;
  }
  bool Empty() const { return Count() == 0; }
  void Clear() {
    for (auto& h : handlers_) h.removed = true;
    hasRemoved_ = true;
    if (firing_ == 0) Compact();
  }

 private:
  struct Handler {
    void* receiver;
    void (*thunk)(void*, Args...);
    std::shared_ptr<std::function<void(Args...)>> fn;
    bool removed = false;
  };

  template <auto Method, class T>
  static void Thunk(void* receiver, Args... args) {
    (static_cast<T*>(receiver)->*Method)(args...);
  }

  void RemoveLast(const void* receiver, const void* thunk) {
    for (size_t i = handlers_.size(); i-- > 0;) {
      Handler& h = handlers_[i];
      if (h.removed || h.receiver != receiver || reinterpret_cast<const void*>(h.thunk) != thunk) continue;
      h.removed = true;
      hasRemoved_ = true;
      if (firing_ == 0) Compact();
      return;
    }
  }

  void Compact() {
    std::erase_if(handlers_, [](const Handler& h) { return h.removed; });
    hasRemoved_ = false;
  }

  std::vector<Handler> handlers_;
  int firing_ = 0;
  bool hasRemoved_ = false;
};

}  // namespace platform
