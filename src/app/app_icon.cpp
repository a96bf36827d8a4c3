/*
 * Paints the icon by evaluating a colour function at points of a unit tile, so the picture has no
 * pixel size of its own. DrawAppIcon averages a 4 by 4 grid of Shade samples for each pixel, and
 * Shade layers its shapes from back to front using RoundedSquare and InStar. WriteAppIcon passes
 * the finished rows to the PNG writer, which is used only in builds with RUNNER_HAS_SDL_GLES.
 */
#include "app/app_icon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#ifdef RUNNER_HAS_SDL_GLES
#include "platform/backend/gles/screenshot.h"
#endif

namespace app {
namespace {

constexpr int kSamples = 4;  // per axis, per pixel
constexpr float kPi = 3.14159265f;

struct Colour {
  float r, g, b, a;
};

Colour Mix(Colour a, Colour b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Distance outside a rounded square centred on 0.5 (negative inside), in tile units.
float RoundedSquare(float x, float y, float half, float radius) {
  // The corner arcs have their centres at half - radius from the middle. At the tile's centre with
  // half 0.47 and radius 0.2, qx and qy are both -0.27, the hypot is 0, and the result is -0.27 -
  // 0.2 = -0.47.
  const float qx = std::abs(x - 0.5f) - (half - radius), qy = std::abs(y - 0.5f) - (half - radius);
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Inside a five-pointed star centred at (cx, cy), pointing up (y grows
// downwards): an even-odd test against its ten corners.
bool InStar(float x, float y, float cx, float cy, float outer, float inner) {
  float vx[10], vy[10];
  for (int i = 0; i < 10; ++i) {
    const float a = i * kPi / 5;
    const float r = i % 2 == 0 ? outer : inner;
    vx[i] = cx + r * std::sin(a);
    vy[i] = cy - r * std::cos(a);
  }
  bool inside = false;
  // The first test also guards the division: an edge is intersected only when its ends lie on
  // opposite sides of y, so vy[j] - vy[i] is not zero.
  for (int i = 0, j = 9; i < 10; j = i++)
    if ((vy[i] > y) != (vy[j] > y) && x < (vx[j] - vx[i]) * (y - vy[i]) / (vy[j] - vy[i]) + vx[i]) inside = !inside;
  return inside;
}

Colour Shade(float x, float y) {
  const Colour clear{0, 0, 0, 0};
  if (RoundedSquare(x, y, 0.47f, 0.2f) > 0) return clear;
  const Colour top{1.0f, 0.37f, 0.64f, 1}, bottom{0.48f, 0.32f, 0.66f, 1};
  Colour c = Mix(top, bottom, y);
  if (y < 0.3f && RoundedSquare(x, y + 0.12f, 0.36f, 0.14f) < 0) c = Mix(c, {1, 1, 1, 1}, 0.18f);  // gloss
  const float disc = std::hypot(x - 0.5f, y - 0.53f);
  if (disc < 0.34f) c = {1, 1, 1, 1};
  if (InStar(x, y, 0.5f, 0.55f, 0.28f, 0.12f)) c = {0.96f, 0.65f, 0.14f, 1};
  if (InStar(x, y, 0.5f, 0.555f, 0.22f, 0.095f)) c = {1.0f, 0.82f, 0.25f, 1};
  return c;
}

}  // namespace

std::vector<uint8_t> DrawAppIcon(int size) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Colour sum{0, 0, 0, 0};
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const float x = (px + (sx + 0.5f) / kSamples) / size, y = (py + (sy + 0.5f) / kSamples) / size;
          const Colour c = Shade(x, y);
          // Colour is weighted by alpha so that clear samples add no black. With 4 of 16 samples
          // inside, sum.a is 4: alpha becomes 0.25, stored as 64, while the colour is divided by 4
          // and stays at full strength.
          sum = {sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
      }
      const float n = kSamples * kSamples;
      uint8_t* out = &rgba[(static_cast<size_t>(py) * size + px) * 4];
      const float a = sum.a / n;
      // Colour un-premultiplied so the smoothed edge keeps its hue.
      const float k = sum.a > 0 ? 1 / sum.a : 0;
      out[0] = static_cast<uint8_t>(std::lround(std::clamp(sum.r * k, 0.0f, 1.0f) * 255));
      out[1] = static_cast<uint8_t>(std::lround(std::clamp(sum.g * k, 0.0f, 1.0f) * 255));
      out[2] = static_cast<uint8_t>(std::lround(std::clamp(sum.b * k, 0.0f, 1.0f) * 255));
      out[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  }
  return rgba;
}

bool WriteAppIcon(const std::string& path) {
#ifdef RUNNER_HAS_SDL_GLES
  const std::vector<uint8_t> rgba = DrawAppIcon(APP_ICON_SIZE);
  return platform::gl::WritePng(path, APP_ICON_SIZE, APP_ICON_SIZE, rgba);
#else
  std::fprintf(stderr, "runner: this build has no PNG writer; no icon written to %s\n", path.c_str());
  return false;
#endif
}

}  // namespace app
