// Shared by the SDL/GLES backend tests: opening an offscreen backend (or
// skipping when the machine has no EGL at all) and reading pixels of a
// read-back frame in the game's bottom-left coordinates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/math/math.h"

namespace platform::test {

// SDL's offscreen driver, forced through the environment as well as the
// backend option, so nothing on the machine picks a real display.
// `cacheFolder`: where the backend keeps its font atlas and programs (none by default).
std::unique_ptr<SdlGlesBackend> OpenOffscreen(int width, int height, std::string& whyNot,
                                              const std::string& cacheFolder = {});

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top-down

  // The pixel at (x, y) with y up from the bottom row, as 0..1 colour.
  Rgba At(int x, int y) const;
  // Largest per-channel difference between the pixel and `expected`, 0..255.
  int Difference(int x, int y, Rgba expected) const;
  // Pixels in the rect [x0, x1) x [y0, y1) (y up) that differ from `background` by more than `tolerance`.
  int CountDifferent(int x0, int y0, int x1, int y1, Rgba background, int tolerance) const;
};

Pixels ReadFrame(SdlGlesBackend& backend);

}  // namespace platform::test
