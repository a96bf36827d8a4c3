#include "platform/engine.h"

#include "platform/store/key_value_store.h"

namespace platform {

Engine::Engine(std::unique_ptr<Backend> backend)
    : backend_(std::move(backend)), store_(std::make_unique<MemoryStore>()), scene_(std::make_unique<Scene>()) {
  scene_->SetTemplates(&templates_);
  scene_->SetStore(store_.get());
  scene_->SetAudio(&backend_->Audio());
  scene_->SetVibrator([backend = backend_.get()](int milliseconds) { backend->Vibrate(milliseconds); });
}

Engine::~Engine() {
  if (!quitNotified_) scene_->Quit();
  scene_.reset();  // components may still use the store while they are destroyed
}

// The scene is handed a raw pointer, so it has to be given the new one whenever the store is
// replaced.
void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
  store_ = std::move(store);
  scene_->SetStore(store_.get());
}

KeyValueStore& Engine::Store() { return *store_; }

bool Engine::Step() {
  Scene& scene = *scene_;
  if (!backend_->PollInput(scene.GetInput())) {
    scene.Quit();
    quitNotified_ = true;
    return false;
  }
  // The scene hears of each change once: a phone may end a backgrounded
  // app without another word, so this is the last safe moment to save.
  if (backend_->Paused() != pausedNotified_) {
    pausedNotified_ = backend_->Paused();
    scene.Pause(pausedNotified_);
    if (pausedNotified_) scene.GetInput().PushFocusLost();
  }
  // The frame in which focus goes still runs, so that the game sees
  // FocusLost and can put up its pause screen before the stepping stops.
  if (backend_->Paused() && !scene.GetInput().FocusLost()) {
    backend_->Present(scene.GetTime().targetFrameRate);
    scene.GetInput().BeginFrame();
    return true;
  }
  scene.GetInput().SetSafeInsets(backend_->SafeInsets());
  float frameSeconds = backend_->FrameDeltaSeconds();
  if (beforeFrame) beforeFrame(scene.GetInput(), frameSeconds);
  scene.RunFrame(frameSeconds);
  scene.ApplyDrawnPoses();
  backend_->Draw(scene);
  if (afterDraw) afterDraw(scene.GetTime().frameCount);
  scene.RestoreDrawnPoses();
  backend_->Present(scene.GetTime().targetFrameRate);
  scene.EndFrame();
  if (scene.QuitRequested()) {
    quitNotified_ = true;
    return false;
  }
  return true;
}

void Engine::Run(uint64_t maxFrames) {
  for (uint64_t n = 0; maxFrames == 0 || n < maxFrames; ++n)
    if (!Step()) break;
}

}  // namespace platform
