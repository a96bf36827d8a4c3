#include "platform/backend/gles/sdl_gles_fixture.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform::test {

namespace {

// The GL driver keeps a few small allocations for the life of the process
// and is unloaded when SDL shuts video down, after which LeakSanitizer can
// no longer name it and its reports cannot be told apart from ours.
// Pinning the driver's libraries once they are loaded keeps them named.
void PinGlDriverLibraries() {
  static bool pinned = false;
  if (pinned) return;
  pinned = true;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name == nullptr || *name == '\0') return 0;
        for (const char* part : {"dri", "gallium", "LLVM", "EGL", "GLES", "glapi"})
          if (std::strstr(name, part) != nullptr) {
            dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);  // a reference we never drop
            break;
          }
        return 0;
      },
      nullptr);
}

}  // namespace

std::unique_ptr<SdlGlesBackend> OpenOffscreen(int width, int height, std::string& whyNot,
                                              const std::string& cacheFolder) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlGlesOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  options.cacheFolder = cacheFolder;
  auto backend = SdlGlesBackend::Create(options, &whyNot);
  if (backend) PinGlDriverLibraries();
  return backend;
}

Rgba Pixels::At(int x, int y) const {
  size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

int Pixels::Difference(int x, int y, Rgba expected) const {
  size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * 4;
  const float want[3] = {expected.r, expected.g, expected.b};
  int worst = 0;
  for (int c = 0; c < 3; ++c)
    worst = std::max(worst, std::abs(static_cast<int>(rgba[i + c]) - static_cast<int>(std::lround(want[c] * 255))));
  return worst;
}

int Pixels::CountDifferent(int x0, int y0, int x1, int y1, Rgba background, int tolerance) const {
  int count = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
      if (Difference(x, y, background) > tolerance) ++count;
  return count;
}

Pixels ReadFrame(SdlGlesBackend& backend) {
  Pixels p;
  backend.ReadPixels(p.rgba, p.width, p.height);
  return p;
}

}  // namespace platform::test
