// What the executable runs, chosen from the options: the game, the sandbox
// or the engine demo, with a window, offscreen or headless.
#pragma once

#include "app/options.h"

namespace app {

int Run(const Options& options);      // exit code
int RunDemo(const Options& options);  // the engine's headless demo scene

}  // namespace app
