/*
 * Splits start-up work between a helper thread and the caller. Level files pass through a promise;
 * meshes and sprites are numbered jobs both threads claim from one atomic counter. TakeLevelFiles
 * gets the helper's files only before HandTo, which joins the thread.
 */
#include "content/game_scene/game_scene_head_start.h"

#include "content/figures/figure.h"
#include "content/game_scene/game_scene.h"
#include "content/props/prop_meshes.h"
#include "platform/parallel_for.h"
#include "platform/render/texture.h"
#include "platform/scene/scene.h"

namespace content {
namespace {

// The sprites the heroine's bursts draw with (BuildCollectBursts).
constexpr PropSprite kHeroineSprites[] = {PropSprite::Sparkle, PropSprite::Puff};

}  // namespace

GameSceneHeadStart::GameSceneHeadStart(std::string assetsDir)
    : levelsDir_((assetsDir.empty() ? FindAssetsDir() : assetsDir) + "/levels") {
  static_assert(std::size(kHeroineSprites) == kSprites);
#if !defined(__EMSCRIPTEN__)
  helper_ = std::thread([this] {
    platform::LowerThisThreadsPriority();  // the window opens meanwhile (its reading threads inherit it)
    levelsMade_.set_value(ReadLevelFiles(levelsDir_, levelsDir_));
    RunJobs();
  });
#endif
}

GameSceneHeadStart::~GameSceneHeadStart() { Join(); }

void GameSceneHeadStart::RunJobs() {
  // Each increment gives a job to one thread alone: 0 to 3 are looks, and 5 is sprite 5 - 4 = 1,
  // the Puff.
  for (size_t job = next_++; job < kJobs; job = next_++) {
    if (job < kLooks)
      lookMeshes_[job] = MakeHeroineLookMeshes(static_cast<int>(job));
    else
      sprites_[job - kLooks] = MakePropSprite(kHeroineSprites[job - kLooks]);
  }
}

void GameSceneHeadStart::Join() {
  if (helper_.joinable()) helper_.join();
}

LevelFiles GameSceneHeadStart::TakeLevelFiles(const std::string& levelsDir) {
  // With no helper the promise stays unfulfilled and get() would block forever; get() also empties
  // the future, so a second call reads the folder again.
  if (helper_.joinable() && levels_.valid() && levelsDir == levelsDir_) return levels_.get();
  return ReadLevelFiles(levelsDir, levelsDir);
}

void GameSceneHeadStart::HandTo(platform::Scene& scene) {
  RunJobs();
  // An exhausted counter means claimed, not finished: the helper may still be writing a sprite
  // read below.
  Join();
  PropLibrary& library = scene.System<PropLibrary>();
  for (size_t i = 0; i < kSprites; ++i) library.OfferSprite(kHeroineSprites[i], sprites_[i]);
}

}  // namespace content
