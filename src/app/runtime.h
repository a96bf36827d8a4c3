// Running a scene: the one place that picks the backend (a window when there
// is a display, SDL's offscreen driver with real GL, or headless), gives the
// engine its services (the save file, sound, the random seed) and runs
// frames until the scene quits or the command line's limits are reached,
// writing the screenshots asked for on the way.
//
// Choosing the backend (RunMode::Auto): a window when DISPLAY or
// WAYLAND_DISPLAY is set or SDL can open one anyway; otherwise one line,
// "no display: running headless", and the headless backend. An explicit
// --window or --offscreen that cannot be had is an error (exit code 1), not
// a silent change of mode: screenshots and smoke tests must not pass without
// pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "platform/engine.h"

namespace platform {
class SdlGlesBackend;
class ScenePass;
}

namespace app {

// An engine ready to build a scene on, and what it runs on.
struct EngineSetup {
  std::unique_ptr<platform::Engine> engine;
  platform::SdlGlesBackend* gl = nullptr;  // the window or offscreen backend; null when headless
  platform::ScenePass* scenePass = nullptr;  // its 3D pass (null when headless)
  RunMode mode = RunMode::Headless;        // what was chosen: Window, Offscreen or Headless
  bool fellBack = false;                   // Auto found no display and chose headless
};

// A headless run with no limit of its own stops after this much game time:
// without a screen nobody could end it, and it would spin a core forever.
inline constexpr double HEADLESS_DEFAULT_SECONDS = 10.0;
// A frame's drawing budget on a phone; a drawn run ends by saying how many
// frames went over it.
inline constexpr int FRAME_DRAW_CALLS = 100;
inline constexpr int FRAME_TRIANGLES = 200000;

// ---- the whole run ----
// Opens the engine, lets `build` make the scene, runs it; the exit code.
int RunScene(const Options& options, std::function<void(platform::Engine&)> build);

// ---- the steps of RunScene (tests and benchmarks use them) ----
// The backend, audio, store and seed. On failure `engine` is null and
// `error` says what could not be opened.
EngineSetup OpenEngine(const Options& options, std::string& error);
// Frames until the scene quits, the window closes, or --frames / --seconds
// (or the headless default) are reached; screenshots on the way. The exit code.
int RunFrames(EngineSetup& setup, const Options& options);

// ---- environment ----
// DISPLAY or WAYLAND_DISPLAY is set (and not empty).
bool DisplayAvailable();
// Where progress lives when --data-dir is not given: the per-user data
// folder SDL would give ($XDG_DATA_HOME/runner, else ~/.local/share/runner);
// empty when neither variable helps (then the working directory is used).
std::string PerUserDataFolder();
// The save file the options point at (the folder is made when missing).
std::string StorePathFor(const Options& options);
// The data folder's "cache" (font atlas, linked programs, synthesised
// sound); empty when there is no data folder.
std::string CacheFolderFor(const Options& options);

// ---- progress ----
// Every key the game and the demo keep in the store; --reset-progress
// deletes exactly these, so a shared store file keeps anything else.
const std::vector<std::string_view>& ProgressKeys();

}  // namespace app
