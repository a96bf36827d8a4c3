// An image on the CPU for the backend to upload: UI images, textures the
// game streams into (a render of text, a minimap), and the gradient sky.
// Pixels are RGBA8, rows stored bottom row first so texel (0, 0) is the
// bottom-left and matches uv (0, 0) and glTexImage2D's order (an image
// decoded top row first is flipped by its loader). Colours are the display
// (sRGB-encoded) values the artist picked; the backend does no conversion.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/math.h"

namespace platform {

enum class TextureFilter : uint8_t { Nearest, Linear };
enum class TextureWrap : uint8_t { Clamp, Repeat };

class Texture {
 public:
  static constexpr int MAX_SIZE_PX = 4096;  // larger requests are clamped (GLES 3 guarantees 2048; phones do 4096)

  // ---- construction ----
  Texture() = default;  // 0 x 0
  Texture(int width, int height, Rgba fill = {0, 0, 0, 0});
  // `rgba` holds width * height * 4 bytes, bottom row first; a wrong size is
  // an error of the caller (asserted) and is padded or cut in release.
  Texture(int width, int height, std::vector<uint8_t> rgba);

  // ---- pixels (each change bumps the version) ----
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }
  Rgba GetPixel(int x, int y) const;  // clamped to the edges; transparent black for an empty texture
  void SetPixel(int x, int y, Rgba colour);  // ignored outside the image
  void Fill(Rgba colour);
  void Resize(int width, int height, Rgba fill = {0, 0, 0, 0});  // discards the old pixels
  void SetPixels(std::vector<uint8_t> rgba);  // same size; for streaming
  // For bulk edits in place: returns the bytes and counts as a change.
  std::vector<uint8_t>& EditPixels();
  // Bilinear sample at uv with the texture's wrap mode (for tests and for
  // CPU-side lookups such as the sky colour under fog).
  Rgba Sample(Vec2 uv) const;
  uint64_t Version() const { return version_; }

  // ---- settings read by the backend when it binds the texture ----
  std::string name;
  TextureFilter filter = TextureFilter::Linear;
  TextureWrap wrap = TextureWrap::Clamp;
  bool mipmaps = false;  // built at upload; worth it for tiling ground textures

 private:
  void Changed();

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 0;
};

// ---- makers ----

// 1 x height strip from `bottom` (v = 0) through `horizon` (v = 0.5) to
// `top` (v = 1): the sky behind everything, sampled by view direction.
std::shared_ptr<Texture> MakeVerticalGradient(Rgba bottom, Rgba horizon, Rgba top, int height = 64);
// Round dot fading to transparent at the edge: the default particle sprite.
std::shared_ptr<Texture> MakeSoftDot(int size = 32);

}  // namespace platform
