#include "platform/backend/gles/gl_texture_cache.h"

#include "platform/render/texture.h"

namespace platform {

gl::TextureOptions OptionsFor(const Texture& texture, bool premultiply) {
  return {.linear = texture.filter == TextureFilter::Linear,
          .mipmaps = texture.mipmaps,
          .repeat = texture.wrap == TextureWrap::Repeat,
          .premultiply = premultiply};
}

const gl::GlTexture& GlTextureCache::Get(const std::shared_ptr<const Texture>& texture) {
  Entry& e = entries_[texture.get()];
  // A freed texture's address can be reused by a new one: compare owners too.
  bool sameSource = !e.source.owner_before(texture) && !texture.owner_before(e.source) && !e.source.expired();
  if (!sameSource || !e.gpu.Valid() || e.version != texture->Version()) {
    e.source = texture;
    e.version = texture->Version();
    // Premultiplied: the UI pass and the scene's blended passes both blend
    // with ONE, ONE_MINUS_SRC_ALPHA.
    e.gpu.UploadRgba8(texture->name, texture->Width(), texture->Height(), texture->Pixels(),
                      OptionsFor(*texture, true));
  }
  return e.gpu;
}

void GlTextureCache::Collect() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace platform
