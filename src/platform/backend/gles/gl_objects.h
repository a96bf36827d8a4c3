// Owning handles for the GL objects every pass needs: buffers (with a
// streaming upload that reuses storage so a per-frame upload does not
// reallocate once warm), vertex arrays with attribute helpers, and 2D
// textures uploaded from RGBA8 or single-channel pixels. All of them must be
// created and destroyed while the backend's GL context is current; the backend
// destroys its passes before the context for that reason.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::gl {

class GlBuffer {
 public:
  // `target` is GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER.
  explicit GlBuffer(GLenum target = GL_ARRAY_BUFFER) : target_(target) {}
  ~GlBuffer() { Release(); }
  GlBuffer(GlBuffer&& other) noexcept;
  GlBuffer& operator=(GlBuffer&& other) noexcept;
  GlBuffer(const GlBuffer&) = delete;
  GlBuffer& operator=(const GlBuffer&) = delete;

  // ---- data ----
  // Replaces the whole contents (static geometry).
  void Upload(const void* data, size_t bytes, GLenum usage = GL_STATIC_DRAW);
  // Per-frame data: storage only grows (to the next power of two), then the
  // bytes are written with glBufferSubData.
  void Stream(const void* data, size_t bytes);
  void Bind() const;
  void Release();

  GLuint Id() const { return id_; }
  size_t CapacityBytes() const { return capacity_; }

 private:
  void EnsureCreated();

  GLenum target_;
  GLuint id_ = 0;
  size_t capacity_ = 0;  // bytes of storage allocated on the GPU
};

class GlVertexArray {
 public:
  GlVertexArray() = default;
  ~GlVertexArray() { Release(); }
  GlVertexArray(GlVertexArray&& other) noexcept;
  GlVertexArray& operator=(GlVertexArray&& other) noexcept;
  GlVertexArray(const GlVertexArray&) = delete;
  GlVertexArray& operator=(const GlVertexArray&) = delete;

  // Creates the object on first use and binds it.
  void Bind();
  static void Unbind() { glBindVertexArray(0); }
  void Release();
  GLuint Id() const { return id_; }

  // ---- layout (call while bound, with the vertex buffer bound) ----
  // Float attribute from `components` values of `type` (GL_FLOAT, or
  // GL_UNSIGNED_BYTE with `normalized` for colours).
  static void Attribute(GLuint location, int components, GLenum type, bool normalized, int strideBytes,
                        size_t offsetBytes);
  // Integer attribute (ivec/uvec in the shader).
  static void IntAttribute(GLuint location, int components, GLenum type, int strideBytes, size_t offsetBytes);

 private:
  GLuint id_ = 0;
};

struct TextureOptions {
  bool linear = true;       // bilinear filtering; false = nearest
  bool mipmaps = false;     // generate a mip chain and filter trilinearly
  bool repeat = false;      // wrap; false = clamp to edge
  bool premultiply = true;  // RGBA8 only: multiply colour by alpha on upload (the UI pass blends premultiplied)
};

class GlTexture {
 public:
  GlTexture() = default;
  ~GlTexture() { Release(); }
  GlTexture(GlTexture&& other) noexcept;
  GlTexture& operator=(GlTexture&& other) noexcept;
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;

  // ---- upload ----
  // `pixels` holds width*height*4 bytes, rows bottom-up (GL order). Bad sizes
  // or too few pixels log under "render" naming `name` and leave a 1x1
  // magenta texture, so whatever uses it is visibly wrong but still draws.
  bool UploadRgba8(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                   const TextureOptions& options = {});
  // Single channel (GL_R8): coverage or distance fields; sampled as .r.
  bool UploadR8(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                const TextureOptions& options = {});
  void Release();

  // ---- use ----
  void Bind(int unit) const;
  GLuint Id() const { return id_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Valid() const { return id_ != 0; }

 private:
  bool Upload(std::string_view name, int width, int height, std::span<const uint8_t> pixels, int channels,
              const TextureOptions& options);
  void ApplySampling(const TextureOptions& options);

  GLuint id_ = 0;
  int width_ = 0;  // pixels
  int height_ = 0;
};

// ---- pure helpers (tests call these without a context) ----
// Multiplies r, g, b of each RGBA8 pixel by its alpha, rounding to nearest.
void PremultiplyRgba8(std::span<uint8_t> pixels);
// The next mip level of a `width` x `height` image of `channels` bytes per
// texel: each texel the rounded mean of the 2 x 2 it covers (sides halve
// rounding down, never below 1).
void HalveImage(std::span<const uint8_t> pixels, int width, int height, int channels, std::vector<uint8_t>& out);
// Reverses the order of `height` rows of `rowBytes` each (top-down <-> GL's bottom-up).
void FlipRows(std::span<uint8_t> pixels, int rowBytes, int height);

}  // namespace platform::gl
