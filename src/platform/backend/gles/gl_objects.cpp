/*
 * Creates, fills, binds and deletes OpenGL buffers, vertex arrays and 2D textures, and holds the
 * pixel arithmetic that texture uploads use. GL names are generated at the first bind of a vertex
 * array or the first upload into a buffer or texture, and an id of 0 marks a handle that owns
 * nothing. Moves hand the id over and zero the source, so one handle deletes each object. A
 * texture upload checks its input, premultiplies a copy if asked, sends level 0 and then halves
 * the image repeatedly for the mip chain.
 */
#include "platform/backend/gles/gl_objects.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace platform::gl {

// ---- GlBuffer ----

GlBuffer::GlBuffer(GlBuffer&& other) noexcept
    : target_(other.target_), id_(std::exchange(other.id_, 0)), capacity_(std::exchange(other.capacity_, 0)) {}

// The buffer held so far is released first, or its GL name would leak. The self check matters
// because Release would otherwise delete the very buffer being moved.
GlBuffer& GlBuffer::operator=(GlBuffer&& other) noexcept {
  if (this != &other) {
    Release();
    target_ = other.target_;
    id_ = std::exchange(other.id_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

void GlBuffer::EnsureCreated() {
  if (id_ == 0) glGenBuffers(1, &id_);
}

// Before the first upload the id is 0, so this unbinds the target. For an element buffer, the
// binding is recorded in the vertex array bound at the time.
void GlBuffer::Bind() const { glBindBuffer(target_, id_); }

// Can be called repeatedly. Zeroing the capacity makes a later Stream allocate storage for the new
// name.
void GlBuffer::Release() {
  if (id_ != 0) glDeleteBuffers(1, &id_);
  id_ = 0;
  capacity_ = 0;
}

void GlBuffer::Upload(const void* data, size_t bytes, GLenum usage) {
  EnsureCreated();
  Bind();
  glBufferData(target_, static_cast<GLsizeiptr>(bytes), data, usage);
  // The exact size is kept, so a later Stream that fits writes into this storage instead of
  // allocating.
  capacity_ = bytes;
}

void GlBuffer::Stream(const void* data, size_t bytes) {
  EnsureCreated();
  Bind();
  // Doubling starts from the current capacity, or 4096 if that is larger: 10000 bytes into a new
  // buffer go 4096, 8192, 16384. The null pointer allocates without filling, so the old contents
  // are lost; the write below starts at offset 0.
  if (bytes > capacity_) {
    size_t grown = std::max<size_t>(capacity_, 4096);
    while (grown < bytes) grown *= 2;
    glBufferData(target_, static_cast<GLsizeiptr>(grown), nullptr, GL_DYNAMIC_DRAW);
    capacity_ = grown;
  }
  // Bytes beyond this write keep whatever was there, so a draw must stay within what was just
  // streamed.
  if (bytes > 0) glBufferSubData(target_, 0, static_cast<GLsizeiptr>(bytes), data);
}

// ---- GlVertexArray ----

GlVertexArray::GlVertexArray(GlVertexArray&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlVertexArray& GlVertexArray::operator=(GlVertexArray&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void GlVertexArray::Bind() {
  if (id_ == 0) glGenVertexArrays(1, &id_);
  glBindVertexArray(id_);
}

void GlVertexArray::Release() {
  if (id_ != 0) glDeleteVertexArrays(1, &id_);
  id_ = 0;
}

void GlVertexArray::Attribute(GLuint location, int components, GLenum type, bool normalized, int strideBytes,
                              size_t offsetBytes) {
  // The pointer call captures the buffer bound to GL_ARRAY_BUFFER at this moment, which is why
  // that buffer has to be bound first. The offset travels as a pointer only because the GL
  // signature asks for one.
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, type, normalized ? GL_TRUE : GL_FALSE, strideBytes,
                        reinterpret_cast<const void*>(offsetBytes));
}

void GlVertexArray::IntAttribute(GLuint location, int components, GLenum type, int strideBytes, size_t offsetBytes) {
  glEnableVertexAttribArray(location);
  glVertexAttribIPointer(location, components, type, strideBytes, reinterpret_cast<const void*>(offsetBytes));
}

// ---- GlTexture ----

GlTexture::GlTexture(GlTexture&& other) noexcept
    : id_(std::exchange(other.id_, 0)), width_(std::exchange(other.width_, 0)), height_(std::exchange(other.height_, 0)) {}

GlTexture& GlTexture::operator=(GlTexture&& other) noexcept {
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

void GlTexture::Release() {
  if (id_ != 0) glDeleteTextures(1, &id_);
  id_ = 0;
  width_ = height_ = 0;
}

void GlTexture::Bind(int unit) const {
  // The chosen unit stays active afterwards, so later texture calls act on it.
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, id_);
}

bool GlTexture::UploadRgba8(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                            const TextureOptions& options) {
  return Upload(name, width, height, pixels, 4, options);
}

bool GlTexture::UploadR8(std::string_view name, int width, int height, std::span<const uint8_t> pixels,
                         const TextureOptions& options) {
  return Upload(name, width, height, pixels, 1, options);
}

// Works on the texture bound to the active unit, so Upload binds before calling it. The min filter
// has to be set even without mipmaps: GL's default one expects a full chain, and a texture lacking
// it is incomplete.
void GlTexture::ApplySampling(const TextureOptions& options) {
  GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
  GLint min = options.mipmaps ? (options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

bool GlTexture::Upload(std::string_view name, int width, int height, std::span<const uint8_t> pixels, int channels,
                       const TextureOptions& options) {
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  std::string problem;
  // Sizes of zero or less are ruled out first, so the casts to size_t in the byte count never see
  // a negative. A 2x2 RGBA image needs 16 bytes.
  if (width <= 0 || height <= 0)
    problem = "size " + std::to_string(width) + "x" + std::to_string(height) + " is empty";
  else if (width > maxSize || height > maxSize)
    problem = "size " + std::to_string(width) + "x" + std::to_string(height) + " exceeds the GPU limit of " +
              std::to_string(maxSize);
  else if (pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels))
    problem = "has " + std::to_string(pixels.size()) + " bytes, needs " +
              std::to_string(static_cast<size_t>(width) * height * channels);

  // An existing id is reused, so a repeated upload keeps the same GL name. Unit 0 is left active
  // with this texture bound.
  if (id_ == 0) glGenTextures(1, &id_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, id_);
  // GL assumes rows padded to 4 bytes by default; a single-channel image 3 texels wide would then
  // be read skewed and past its end.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

  if (!problem.empty()) {
    Log::Error("render", "texture '" + std::string(name) + "' " + problem + "; using a 1x1 magenta placeholder");
    const uint8_t magenta[4] = {255, 0, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, magenta);
    width_ = height_ = 1;
    ApplySampling(TextureOptions{.linear = false});
    return false;
  }

  const GLint format = channels == 4 ? GL_RGBA8 : GL_R8;
  const GLenum layout = channels == 4 ? GL_RGBA : GL_RED;
  std::vector<uint8_t> premultiplied;
  // Surplus bytes after the image are cut off here, so the copies below hold exactly one image.
  std::span<const uint8_t> level = pixels.first(static_cast<size_t>(width) * height * channels);
  if (channels == 4 && options.premultiply) {
    // The caller's pixels are read-only, hence the copy. The mip chain starts from the
    // premultiplied data, so transparent texels add no colour to the averages.
    premultiplied.assign(level.begin(), level.end());
    PremultiplyRgba8(premultiplied);
    level = premultiplied;
  }
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, layout, GL_UNSIGNED_BYTE, level.data());
  width_ = width;
  height_ = height;
  ApplySampling(options);
  if (options.mipmaps) {
    // The chain is made here rather than by glGenerateMipmap, which a
    // software GL runs as a shader it first has to compile (a tenth of a
    // second of start-up for the text atlas).
    std::vector<uint8_t> from(level.begin(), level.end()), to;
    int w = width, h = height;
    // Runs down to 1x1, as a complete chain requires: 8x2 gives 4x1, 2x1, 1x1. Swapping makes each
    // level the source of the next and reuses both vectors.
    for (GLint l = 1; w > 1 || h > 1; ++l) {
      HalveImage(from, w, h, channels, to);
      w = std::max(1, w / 2);
      h = std::max(1, h / 2);
      glTexImage2D(GL_TEXTURE_2D, l, format, w, h, 0, layout, GL_UNSIGNED_BYTE, to.data());
      std::swap(from, to);
    }
  }
  return true;
}

// ---- pure helpers ----

void PremultiplyRgba8(std::span<uint8_t> pixels) {
  // A trailing partial pixel is left alone. Adding 127 rounds to nearest: colour 201 at alpha 128
  // is 25728 / 255 = 100.9, stored as 101.
  for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
    unsigned a = pixels[i + 3];
    for (size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<uint8_t>((pixels[i + c] * a + 127) / 255);
  }
}

// `out` must not be the storage behind `pixels`, since it is resized and written while the source
// is still read. An odd side loses its last row or column: width 5 gives 2 texels, covering
// columns 0 to 3.
void HalveImage(std::span<const uint8_t> pixels, int width, int height, int channels, std::vector<uint8_t>& out) {
  const int w = std::max(1, width / 2), h = std::max(1, height / 2);
  out.resize(static_cast<size_t>(w) * h * channels);
  auto at = [&](int x, int y, int c) {
    return unsigned{pixels[(static_cast<size_t>(std::min(y, height - 1)) * width + std::min(x, width - 1)) * channels + c]};
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        // A side of one texel is not halved: the same texel twice.
        const int x0 = width > 1 ? 2 * x : 0, y0 = height > 1 ? 2 * y : 0;
        const int x1 = width > 1 ? x0 + 1 : 0, y1 = height > 1 ? y0 + 1 : 0;
        // The sum is at most 1020, and adding 2 rounds the quarter: 10, 11, 11, 11 sum to 43 and
        // give 11.
        const unsigned sum = at(x0, y0, c) + at(x1, y0, c) + at(x0, y1, c) + at(x1, y1, c);
        out[(static_cast<size_t>(y) * w + x) * channels + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
}

void FlipRows(std::span<uint8_t> pixels, int rowBytes, int height) {
  // With fewer bytes than the rows need, nothing is changed.
  if (rowBytes <= 0 || height <= 1 || pixels.size() < static_cast<size_t>(rowBytes) * height) return;
  auto row = [&](int y) { return pixels.begin() + static_cast<ptrdiff_t>(y) * rowBytes; };
  // Swaps in place from both ends inwards; with 3 rows, 0 and 2 trade places and row 1 stays.
  for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
    std::swap_ranges(row(top), row(top) + rowBytes, row(bottom));
}

}  // namespace platform::gl
