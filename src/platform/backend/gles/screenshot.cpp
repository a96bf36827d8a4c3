/*
 * Reads the default framebuffer into memory and writes such pixels to a PNG. Both functions use
 * tightly packed RGBA8 rows, top row first, so the output of one can go straight into the other.
 */
#include "platform/backend/gles/screenshot.h"

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include "platform/backend/gles/gl_debug.h"
#include "platform/backend/gles/gl_objects.h"
#include "platform/log/log.h"

namespace platform::gl {

bool ReadFramebuffer(int widthPx, int heightPx, std::vector<uint8_t>& rgbaTopDown) {
  if (widthPx <= 0 || heightPx <= 0) return false;
  rgbaTopDown.resize(static_cast<size_t>(widthPx) * heightPx * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // No padding between rows, which matches the stride of widthPx * 4 used below.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, widthPx, heightPx, GL_RGBA, GL_UNSIGNED_BYTE, rgbaTopDown.data());
  if (!PLATFORM_GL_CHECK("glReadPixels")) return false;
  // GL hands back the bottom row first.
  FlipRows(rgbaTopDown, widthPx * 4, heightPx);
  for (size_t i = 3; i < rgbaTopDown.size(); i += 4) rgbaTopDown[i] = 255;
  return true;
}

bool WritePng(const std::string& path, int widthPx, int heightPx, std::span<const uint8_t> rgbaTopDown) {
  // A larger buffer is accepted and its tail ignored.
  if (widthPx <= 0 || heightPx <= 0 || rgbaTopDown.size() < static_cast<size_t>(widthPx) * heightPx * 4) {
    Log::Error("render", "screenshot '" + path + "' has no pixels to write");
    return false;
  }
  if (stbi_write_png(path.c_str(), widthPx, heightPx, 4, rgbaTopDown.data(), widthPx * 4) == 0) {
    Log::Error("render", "screenshot '" + path + "' could not be written (folder missing or not writable?)");
    return false;
  }
  return true;
}

}  // namespace platform::gl
