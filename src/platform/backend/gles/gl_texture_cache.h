// GPU copies of the engine's CPU textures (platform::Texture), made on first
// use and refreshed when the texture's pixels change (its Version), so game
// code edits pixels without knowing about GL. Entries whose texture has been
// freed are dropped by Collect(). Needs the GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/backend/gles/gl_objects.h"

namespace platform {

class Texture;

class GlTextureCache {
 public:
  // ---- lookups ----
  // The uploaded copy, current with the texture's pixels and settings.
  const gl::GlTexture& Get(const std::shared_ptr<const Texture>& texture);
  size_t Size() const { return entries_.size(); }

  // ---- housekeeping ----
  // Frees the copies of textures nobody holds any more (call once a frame).
  void Collect();
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    uint64_t version = 0;
    gl::GlTexture gpu;
  };

  std::unordered_map<const Texture*, Entry> entries_;
};

// Sampling and premultiplication for a texture's own settings.
gl::TextureOptions OptionsFor(const Texture& texture, bool premultiply);

}  // namespace platform
