// What the boot scene needs that takes neither GL nor the scene, made on a
// helper thread while the caller opens the window and the GL context (as
// long as a bare program takes to show its first frame, all of it on the
// main thread): the level files (on all cores, as BuildGameScene reads
// them), then the meshes of the heroine's four looks and the sprites of her
// collect bursts. BuildGameScene takes them where it needs them and makes
// what the helper has not begun itself; they come from the same pure
// functions either way, so what is drawn, and every replay, stays the same.
//
//   content::GameSceneHeadStart headStart(assetsDir);   // before the backend opens
//   ... open the backend and the engine ...
//   options.headStart = &headStart;
//   content::BuildGameScene(engine, options);
#pragma once

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "content/level/level_builder.h"
#include "content/props/prop_library.h"

namespace platform {
class Scene;
class Texture;
}  // namespace platform

namespace content {

class GameSceneHeadStart {
 public:
  // Starts the helper on the levels of `assetsDir` (empty: FindAssetsDir()).
  // The web build has no threads: there all of it is made where it is
  // taken, as BuildGameScene would without a head start.
  explicit GameSceneHeadStart(std::string assetsDir = {});
  ~GameSceneHeadStart();  // waits for the helper
  GameSceneHeadStart(const GameSceneHeadStart&) = delete;
  GameSceneHeadStart& operator=(const GameSceneHeadStart&) = delete;

  // The level files of `levelsDir`, read by the helper (waited for) when it
  // read that folder, else read here.
  LevelFiles TakeLevelFiles(const std::string& levelsDir);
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

  std::string levelsDir_;
  std::promise<LevelFiles> levelsMade_;
  std::future<LevelFiles> levels_ = levelsMade_.get_future();
  std::atomic<size_t> next_{0};
  std::array<std::shared_ptr<const void>, kLooks> lookMeshes_;
  std::array<std::shared_ptr<const platform::Texture>, kSprites> sprites_;
  std::thread helper_;
};

}  // namespace content
