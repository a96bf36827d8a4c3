#include <cstdio>

#include "app/app.h"

namespace app {

int RunDemo(const Options& options) {
  std::printf("demo: starting\n");
  return 0;
}

}  // namespace app
