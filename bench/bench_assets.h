// Where a benchmark finds the shipped levels and tuning: the game's own
// search (RUNNER_ASSETS_DIR, then upwards from the working directory and the
// executable), else this source tree's assets, so a benchmark plays the real
// levels from any build folder. BENCH_SOURCE_DIR is set by bench/CMakeLists.txt.
#pragma once

#include <filesystem>
#include <string>

#include "content/game_scene/game_scene.h"

namespace bench {

inline std::string AssetsDir() {
  std::string dir = content::FindAssetsDir();
  if (std::filesystem::exists(dir + "/levels/levels.json")) return dir;
  return std::string(BENCH_SOURCE_DIR) + "/assets";
}

}  // namespace bench
