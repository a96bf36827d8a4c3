/*
 * Opens an offscreen backend for tests and inspects what it drew: ReadFrame copies a frame into
 * Pixels, whose lookups count y from the top and whose comparisons work in 0-255 steps and ignore
 * alpha.
 */
#include "platform/backend/sdl_gles/sdl_gles_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::test {

std::unique_ptr<SdlGlesBackend> OpenOffscreen(int width, int height, std::string& whyNot) {
  // Must precede Create, since SDL picks its video driver when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlGlesOptions options;
  options.width = width;
  options.height = height;
  options.offscreen = true;
  return SdlGlesBackend::Create(options, &whyNot);
}

Rgba Pixels::At(int x, int y) const {
  // Rows are stored bottom first: in a 10 by 4 image, (2, 0) is at (3 * 10 + 2) * 4 = 128.
  // Coordinates are not range-checked.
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
