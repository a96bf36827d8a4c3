// The main loop: polls the backend, runs one scene frame in the engine's
// frame order, draws, presents, and flushes destruction. Owns the scene and
// the registries every component reaches through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/backend.h"
#include "platform/scene/scene.h"
#include "platform/templates/templates.h"

namespace platform {

class KeyValueStore;

class Engine {
 public:
  explicit Engine(std::unique_ptr<Backend> backend);
  ~Engine();

  // ---- set-up ----
  Scene& GetScene() { return *scene_; }
  Backend& GetBackend() { return *backend_; }
  Templates& GetTemplates() { return templates_; }
  void SetStore(std::unique_ptr<KeyValueStore> store);
  KeyValueStore& Store();

  // ---- running ----
  // One frame; false once the backend or the scene asked to quit.
  bool Step();
  // Frames until quit, or at most `maxFrames` when given (> 0).
  void Run(uint64_t maxFrames = 0);
  // Called after each frame is drawn and before it is presented (screenshots).
  std::function<void(uint64_t frame)> afterDraw;
  // Called once per frame between the backend's input and the scene's frame:
  // a bot or a replay may push input events, a recorder may read them, and
  // a replay may replace the seconds the frame will advance (`frameSeconds`).
  std::function<void(Input& input, float& frameSeconds)> beforeFrame;

 private:
  std::unique_ptr<Backend> backend_;
  Templates templates_;
  std::unique_ptr<KeyValueStore> store_;
  std::unique_ptr<Scene> scene_;
  bool quitNotified_ = false;
  bool pausedNotified_ = false;  // the scene was last told it is in the background
};

}  // namespace platform
