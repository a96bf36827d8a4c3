/*
 * Holds RGBA bytes with a version number that tells a reader when they changed. The constructors
 * that take a size, and every method that changes pixels, end up in Changed, which draws from one
 * counter shared by all textures. Sizes are clamped before the buffer is sized, so indices built
 * from width_ and height_ stay inside it. Sample reads through GetPixel, and the two makers paint
 * through SetPixel.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

namespace platform {
namespace {

uint64_t NextVersion() {
  // Counting starts at 1, which leaves 0 for a default-constructed texture that has not been
  // changed. Sharing the counter keeps two textures from ever drawing the same number.
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

int ClampSize(int v) { return std::clamp(v, 0, Texture::MAX_SIZE_PX); }

}  // namespace

Texture::Texture(int width, int height, Rgba fill) { Resize(width, height, fill); }

Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : width_(ClampSize(width)), height_(ClampSize(height)) {
  assert(rgba.size() == static_cast<size_t>(width) * height * 4 && "texture bytes do not match its size");
  pixels_ = std::move(rgba);
  // The length follows the clamped size, not the one asked for, so pixel lookups cannot run past
  // the end.
  pixels_.resize(static_cast<size_t>(width_) * height_ * 4, 0);
  Changed();
}

void Texture::Changed() { version_ = NextVersion(); }

Rgba Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // Four bytes per pixel, row by row: in an image 8 wide, (3, 2) starts at byte (2 * 8 + 3) * 4 =
  // 76.
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  Changed();
}

void Texture::Fill(Rgba c) {
  const uint8_t px[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) std::copy(px, px + 4, pixels_.begin() + static_cast<ptrdiff_t>(i));
  Changed();
}

void Texture::Resize(int width, int height, Rgba fill) {
  width_ = ClampSize(width);
  height_ = ClampSize(height);
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
  // Fill also bumps the version, even when a side is 0 and there is nothing to paint.
  Fill(fill);
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  assert(rgba.size() == pixels_.size() && "streamed texture bytes do not match its size");
  rgba.resize(pixels_.size(), 0);
  pixels_ = std::move(rgba);
  Changed();
}

std::vector<uint8_t>& Texture::EditPixels() {
  // The bump happens at the call, not at the write. Code that holds on to the reference must call
  // again for later edits to count as a change.
  Changed();
  return pixels_;
}

Rgba Texture::Sample(Vec2 uv) const {
  if (width_ == 0 || height_ == 0) return {0, 0, 0, 0};
  // Texel centres sit at (i + 0.5) / size, as on the GPU.
  const float fx = uv.x * width_ - 0.5f, fy = uv.y * height_ - 0.5f;
  // Floor, not a plain cast, because fx can be negative: at u = 0 it is -0.5, giving texel -1 and
  // weight 0.5, where a cast would give texel 0.
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const float tx = fx - x0, ty = fy - y0;
  auto at = [this](int x, int y) {
    if (wrap == TextureWrap::Repeat) {
      // The remainder of a negative number is negative in C++, so the width is added back: -1 in a
      // width of 4 becomes 3. In clamp mode GetPixel holds the index at the edge.
      x = ((x % width_) + width_) % width_;
      y = ((y % height_) + height_) % height_;
    }
    return GetPixel(x, y);
  };
  // No half-texel shift here: in a width of 4, u = 0.3 gives 1.2 and so texel 1.
  if (filter == TextureFilter::Nearest) return at(static_cast<int>(std::floor(uv.x * width_)), static_cast<int>(std::floor(uv.y * height_)));
  const Rgba bottom = Lerp(at(x0, y0), at(x0 + 1, y0), tx);
  const Rgba top = Lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), tx);
  return Lerp(bottom, top, ty);
}

std::shared_ptr<Texture> MakeVerticalGradient(Rgba bottom, Rgba horizon, Rgba top, int height) {
  height = std::max(2, height);
  auto t = std::make_shared<Texture>(1, height);
  for (int y = 0; y < height; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / height;
    // Each half of the strip is stretched to a full 0..1 blend: v = 0.75 is halfway from horizon
    // to top.
    t->SetPixel(0, y, v < 0.5f ? Lerp(bottom, horizon, v * 2.0f) : Lerp(horizon, top, v * 2.0f - 1.0f));
  }
  t->name = "Gradient";
  return t;
}

std::shared_ptr<Texture> MakeSoftDot(int size) {
  size = std::max(2, size);
  auto t = std::make_shared<Texture>(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Pixel centres are mapped to -1..1, so the distance reaches 1 at the middle of each side
      // and the dot comes out symmetric for odd and even sizes.
      const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
      const float a = 1.0f - SmoothStep01(std::sqrt(dx * dx + dy * dy));
      t->SetPixel(x, y, {1, 1, 1, a});
    }
  t->name = "SoftDot";
  return t;
}

}  // namespace platform
