// Timed sequences: cooperative scripts written as C++20 coroutines.
//
//   Sequence Walk(float seconds) {
//     co_await WaitSeconds(seconds);   // scaled game time
//     co_await NextFrame();
//     co_await EndOfFrame();           // after this frame is drawn and presented
//     co_await Other();                // runs a nested sequence to its end
//   }
//   StartSequence(Walk(0.3f));
//
// A sequence is started by a component, which owns it; the scene's scheduler
// resumes it in a loop (never by symmetric transfer) once its wait is over.
// Rules for GCC 12, whose coroutine support has known miscompilations: bind
// every co_await result to a named local; no co_await inside ?:, a switch
// condition, a brace initialiser or an initializer list; no capturing lambda
// inside a co_await expression; never make a capturing lambda a coroutine
// (pass values as parameters of a member or free function instead).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "platform/sequence/coroutine.h"
#include "platform/sequence/frame_pool.h"

namespace platform {

using SequenceId = uint64_t;  // 0 is "none"

enum class SequenceWait : uint8_t { None, Seconds, Frame, EndOfFrame, Child };

class Sequence {
 public:
  struct promise_type {
    SequenceWait wait = SequenceWait::None;
    double resumeAtTime = 0;     // scaled time at which a Seconds wait is over
    uint64_t resumeAfterFrame = 0;  // frame counter a Frame wait must pass
    std::coroutine_handle<promise_type> child;  // set while awaiting a nested sequence

    // Frames from the pool: a sequence started at an event allocates nothing
    // once one of its size has run.
    static void* operator new(size_t bytes) { return frame_pool::Allocate(bytes); }
    static void operator delete(void* frame, size_t bytes) { frame_pool::Free(frame, bytes); }
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame over (to the scheduler); this object becomes empty.
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a sequence runs it as a child until it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child; }
    void await_suspend(Handle parent) noexcept {
      parent.promise().wait = SequenceWait::Child;
      parent.promise().child = child;
    }
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

// Suspends until at least `seconds` of scaled game time have passed (counted
// from the frame it was reached in). Zero or negative waits one frame's step 5.
struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the sequence step of the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the end of the frame it is reached in: after the frame has
// been drawn and presented, before its queued destruction (Scene::EndFrame).
// Work that the frame on screen does not show goes here, so the player sees
// the frame without waiting for it. Reached at the end of a frame, it waits
// for the end of the next one.
struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace platform
