// A headless engine for the game's component tests: the real Engine with the
// HeadlessBackend (fixed 1/60 s frames, no window, silent audio), an
// in-memory store unless a test hands in another, and a pointer script that
// feeds one frame's events at a time. Header-only so every game test folder
// can use it.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"

namespace game_test {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class HeadlessGame {
 public:
  explicit HeadlessGame(std::unique_ptr<platform::KeyValueStore> store = nullptr, uint64_t seed = 1)
      : backend_(new platform::HeadlessBackend(kFrameSeconds)),
        engine_(std::unique_ptr<platform::Backend>(backend_)) {
    if (store) engine_.SetStore(std::move(store));
    engine_.GetScene().SetSeed(seed);
    backend_->SetInputScript([this](uint64_t, platform::Input& input) { Feed(input); });
  }

  platform::Engine& Engine() { return engine_; }
  platform::Scene& Scene() { return engine_.GetScene(); }
  platform::KeyValueStore& Store() { return engine_.Store(); }
  platform::Templates& Templates() { return engine_.GetTemplates(); }
  double Time() { return Scene().GetTime().time; }
  uint64_t Frame() { return Scene().GetTime().frameCount; }

  // ---- running ----
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) ASSERT_TRUE(engine_.Step());
  }
  // Frames until at least `seconds` of game time have passed.
  void RunSeconds(double seconds) {
    const double end = Time() + seconds - 1e-6;
    while (Time() < end) Step();
  }

  // ---- scripted pointer (pixels, origin bottom-left) ----
  // Each call queues the events of one future frame, in order.
  void QueueFrame(std::vector<platform::PointerEvent> events) { script_.push_back(std::move(events)); }
  void QueueTap(platform::Vec2 p) {
    QueueFrame({{platform::PointerEvent::Kind::Down, p}});
    QueueFrame({{platform::PointerEvent::Kind::Up, p}});
  }
  // Down at `from`, `steps` moves over as many frames, up at `to`.
  void QueueDrag(platform::Vec2 from, platform::Vec2 to, int steps) {
    QueueFrame({{platform::PointerEvent::Kind::Down, from}});
    for (int i = 1; i <= steps; ++i)
      QueueFrame({{platform::PointerEvent::Kind::Move, from + (to - from) * (float(i) / float(steps))}});
    QueueFrame({{platform::PointerEvent::Kind::Up, to}});
  }
  bool ScriptDone() const { return script_.empty(); }

 private:
  void Feed(platform::Input& input) {
    if (script_.empty()) return;
    for (const platform::PointerEvent& e : script_.front()) {
      switch (e.kind) {
        case platform::PointerEvent::Kind::Down: input.PushPointerDown(e.position); break;
        case platform::PointerEvent::Kind::Move: input.PushPointerMove(e.position); break;
        case platform::PointerEvent::Kind::Up: input.PushPointerUp(e.position); break;
      }
    }
    script_.pop_front();
  }

  platform::HeadlessBackend* backend_;  // owned by the engine
  platform::Engine engine_;
  std::deque<std::vector<platform::PointerEvent>> script_;
};

}  // namespace game_test
