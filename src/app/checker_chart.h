// The checker's chart of a level: her running progress total over the track
// (0..100 % of it) for each skill, the look thresholds of the tuning as
// dashed lines with the names of the looks they lead to, where each skill
// reached the finale, and a legend with each run's outcome. Drawn as a UI
// canvas of plain and rounded images and labels by the engine's own
// renderer on SDL's offscreen driver, then saved as a PNG.
//
// One offscreen engine draws every chart of a check: each chart replaces the
// canvas of the one before.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/checker.h"

namespace platform {
class Engine;
}

namespace app {

class ChartRenderer {
 public:
  static constexpr int WIDTH_PX = 1000;
  static constexpr int HEIGHT_PX = 640;

  // An offscreen engine to draw on; nullptr with `error` set when there is
  // no GL (or the build has no GL backend).
  static std::unique_ptr<ChartRenderer> Open(std::string& error);
  ~ChartRenderer();
  ChartRenderer(const ChartRenderer&) = delete;
  ChartRenderer& operator=(const ChartRenderer&) = delete;

  // ---- drawing ----
  // Draws `level`'s runs and writes the PNG to `path`; false with `error`
  // naming the file when it could not be written.
  bool Draw(const LevelCheck& level, const std::vector<float>& levelUps, const std::vector<std::string>& stageLabels,
            const std::string& path, std::string& error);

 private:
  explicit ChartRenderer(std::unique_ptr<platform::Engine> engine);
  std::unique_ptr<platform::Engine> engine_;
};

}  // namespace app
