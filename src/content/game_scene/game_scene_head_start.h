// What the boot scene needs that takes neither GL nor the scene, made on a
// helper thread while the caller opens the window and the GL context (as
// long as a bare program takes to show its first frame, all of it on the
// main thread): the meshes of the heroine's four looks and the sprites of
// her collect bursts. BuildGameScene takes them where it needs them and
// makes what the helper has not begun itself; they come from the same pure
// functions either way, so what is drawn, and every replay, stays the same.
//
//   content::GameSceneHeadStart headStart;   // before the backend opens
//   ... open the backend and the engine ...
//   options.headStart = &headStart;
//   content::BuildGameScene(engine, options);
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <thread>

#include "content/props/prop_library.h"

namespace platform {
class Scene;
class Texture;
}  // namespace platform

namespace content {

class GameSceneHeadStart {
 public:
  // Starts the helper (the web build has no threads: there HandTo makes it
  // all, as BuildGameScene would without a head start).
  GameSceneHeadStart();
  ~GameSceneHeadStart();  // waits for the helper
  GameSceneHeadStart(const GameSceneHeadStart&) = delete;
  GameSceneHeadStart& operator=(const GameSceneHeadStart&) = delete;

  // Makes what the helper has not begun, waits for what it is making, and
  // hands the sprites to the scene's PropLibrary; the heroine's meshes are
  // held for BuildHeroineLooks until this object goes.
  void HandTo(platform::Scene& scene);

 private:
  static constexpr size_t kLooks = 4;
  static constexpr size_t kSprites = 2;
  static constexpr size_t kJobs = kLooks + kSprites;

  void RunJobs();  // until none is left; on the helper and, in HandTo, the caller
  void Join();

  std::atomic<size_t> next_{0};
  std::array<std::shared_ptr<const void>, kLooks> lookMeshes_;
  std::array<std::shared_ptr<const platform::Texture>, kSprites> sprites_;
  std::thread helper_;
};

}  // namespace content
