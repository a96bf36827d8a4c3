// Camera-facing quads for ParticleEmitters. Per camera, Build() writes the
// quads of every emitter given into one streamed vertex buffer (world
// positions, so one draw per emitter needs no per-emitter matrices); the
// scene pass then draws each emitter's range where it falls in the
// back-to-front order of transparent things. Indices are static and only
// grow. Needs the GL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/gles/gl_objects.h"
#include "platform/math/math.h"

namespace platform {

class ParticleEmitter;
struct FrameStats;

class ParticleDraw {
 public:
  struct Range {
    uint32_t firstQuad = 0;
    uint32_t quadCount = 0;
  };

  // ---- per camera ----
  // Quads of `emitters` (in this order) facing a camera with these axes.
  // Returns one range per emitter.
  void Build(const std::vector<const ParticleEmitter*>& emitters, Vec3 cameraRight, Vec3 cameraUp,
             std::vector<Range>& ranges);
  // Binds the vertex array (positions 0, uvs 1, colours 2) for Draw.
  void Bind();
  // Counted in `stats` either way; handed to GL when `submit`.
  void Draw(const Range& range, FrameStats& stats, bool submit = true) const;

 private:
  struct Vertex {
    Vec3 position;
    Vec2 uv;
    uint8_t colour[4];
  };
  void EnsureIndices(size_t quads);

  gl::GlVertexArray vao_;
  gl::GlBuffer vertices_{GL_ARRAY_BUFFER};
  gl::GlBuffer indices_{GL_ELEMENT_ARRAY_BUFFER};
  size_t indexQuads_ = 0;  // quads the index buffer covers
  bool layoutSet_ = false;
  std::vector<Vertex> scratch_;
  std::vector<uint32_t> indexScratch_;
};

}  // namespace platform
