// What the executable runs, chosen from the options: the game, the sandbox
// or the engine demo, with a window, offscreen or headless.
#pragma once

#include <string_view>

#include "app/options.h"

namespace app {

// The demo's counter in the store: how many runs it has seen.
inline constexpr std::string_view DEMO_RUN_COUNT_KEY = "DemoRunCount";

int Run(const Options& options);         // exit code
int RunGame(const Options& options);     // the game: main menu, levels, win and fail
int RunDemo(const Options& options);     // the engine's headless demo scene
int RunSandbox(const Options& options);  // the renderer's visual test bed

}  // namespace app
