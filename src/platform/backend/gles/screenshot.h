// Reading a drawn frame back and writing it as a PNG: screenshots for the
// players, and pixel checks for the rendering tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::gl {

// The default framebuffer's colour as RGBA8, rows top-down (image order),
// alpha forced opaque (the window's alpha channel, if any, holds blending
// leftovers, not transparency). Call after drawing and before the swap.
bool ReadFramebuffer(int widthPx, int heightPx, std::vector<uint8_t>& rgbaTopDown);

// Writes RGBA8 rows top-down to `path`; failures log under "render" naming
// the file.
bool WritePng(const std::string& path, int widthPx, int heightPx, std::span<const uint8_t> rgbaTopDown);

}  // namespace platform::gl
