#include "app/app.h"

namespace app {

int Run(const Options& options) {
  // Until the game scene exists every mode runs the engine demo.
  return RunDemo(options);
}

}  // namespace app
