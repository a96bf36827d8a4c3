// The game's command line. Parsing never exits: it returns the options or a
// message that names the offending argument, and main decides what to do.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class RunMode { Auto, Window, Offscreen, Headless };

inline constexpr int MIN_SIZE_PX = 64;     // --size, each side
inline constexpr int MAX_SIZE_PX = 16384;  // the largest texture GL ES 3 drivers commonly give

// How the autoplay bot plays: to win, carelessly, or at random.
enum class AutoplaySkill { Good, Careless, Random };

struct Screenshot {
  double atSeconds = -1;  // one of the two is set
  int64_t atFrame = -1;
  std::string path;
};

struct Options {
  RunMode mode = RunMode::Auto;  // Auto: a window when there is a display, else headless
  bool demo = false;             // the engine's headless demo scene
  bool sandbox = false;          // the renderer's visual test bed
  bool autoplay = false;
  AutoplaySkill autoplaySkill = AutoplaySkill::Good;
  // Set by the game itself, not the command line: with no display the
  // headless run plays with the bot instead of idling at the menu.
  bool autoplayWithoutDisplay = false;
  bool help = false;
  std::string writeIcon;  // --write-icon FILE: write the desktop icon and exit
  bool resetProgress = false;
  bool mute = false;
  bool watch = false;
  int width = 720;
  int height = 1280;
  bool fullscreen = false;
  // The share of each side of the window the 3D scene is drawn at (the UI
  // stays at full resolution); 0: it follows the frame time in a window and
  // is 1 offscreen.
  float sceneScale = 0;
  // Limits; 0 (not accepted from the command line) means none.
  int levels = 0;        // stop after this many levels
  int64_t frames = 0;    // stop after this many frames
  double seconds = 0;    // stop after this much game time
  uint64_t seed = 1;
  std::string dataDir;   // empty: the platform's per-user folder
  std::string record;
  std::string replay;
  std::string frameStats;  // --frame-stats FILE: one line per drawn frame
  bool countDrawsOnly = false;  // the scene's draws counted, not submitted
  std::vector<Screenshot> screenshots;
};

struct ParseResult {
  std::optional<Options> options;
  std::string error;  // set when options is empty
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
