/*
 * Turns the particles of several emitters into camera-facing quads in one vertex stream, with one
 * range of quads per emitter. Build comes first, then Bind, then Draw for each range, which relies
 * on the vertex array still being bound. The index pattern is the same for every quad, so the
 * index buffer is rewritten only when it must grow.
 */
#include "platform/backend/gles/particle_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/backend.h"
#include "platform/render/particle_emitter.h"

namespace platform {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void ParticleDraw::Build(const std::vector<const ParticleEmitter*>& emitters, Vec3 cameraRight, Vec3 cameraUp,
                         std::vector<Range>& ranges) {
  ranges.clear();
  scratch_.clear();
  for (const ParticleEmitter* e : emitters) {
    const ParticlePool& pool = e->Particles();
    Range range{static_cast<uint32_t>(scratch_.size() / 4), 0};
    const bool local = e->space == SimulationSpace::Local;
    const Mat4 toWorld = local ? e->SimulationToWorld() : Mat4(1.0f);
    for (size_t i = 0; i < pool.count; ++i) {
      const Vec3 centre = local ? Vec3(toWorld * Vec4(pool.position[i], 1.0f)) : pool.position[i];
      const float half = pool.size[i] * 0.5f;
      // Skipped particles take no vertices, so quadCount can be below pool.count.
      if (half <= 0.0f) continue;
      const float a = glm::radians(pool.rotation[i]);
      // At 90 degrees and size 2, c is 0 and s is 1: r becomes cameraUp and u becomes
      // -cameraRight, a quarter turn counter-clockwise.
      const float c = std::cos(a) * half, s = std::sin(a) * half;
      const Vec3 r = cameraRight * c + cameraUp * s;  // rotated half axes
      const Vec3 u = cameraUp * c - cameraRight * s;
      const Rgba col = pool.colour[i];
      Vertex v{};
      v.colour[0] = ToByte(col.r);
      v.colour[1] = ToByte(col.g);
      v.colour[2] = ToByte(col.b);
      v.colour[3] = ToByte(col.a);
      // Bottom-left, bottom-right, top-right, top-left as seen by the camera.
      v.position = centre - r - u; v.uv = {0, 0}; scratch_.push_back(v);
      v.position = centre + r - u; v.uv = {1, 0}; scratch_.push_back(v);
      v.position = centre + r + u; v.uv = {1, 1}; scratch_.push_back(v);
      v.position = centre - r + u; v.uv = {0, 1}; scratch_.push_back(v);
      ++range.quadCount;
    }
    // Pushed even with no quads, so ranges[i] stays matched to emitters[i].
    ranges.push_back(range);
  }
  if (scratch_.empty()) return;
  EnsureIndices(scratch_.size() / 4);
  vertices_.Stream(scratch_.data(), scratch_.size() * sizeof(Vertex));
}

void ParticleDraw::EnsureIndices(size_t quads) {
  if (quads <= indexQuads_) return;
  // Doubling keeps rebuilds rare: a first call for 300 quads goes from 256 to 512.
  size_t grown = std::max<size_t>(indexQuads_ * 2, 256);
  while (grown < quads) grown *= 2;
  indexScratch_.resize(grown * 6);
  for (size_t q = 0; q < grown; ++q) {
    const auto b = static_cast<uint32_t>(q * 4);
    uint32_t* i = indexScratch_.data() + q * 6;
    i[0] = b; i[1] = b + 1; i[2] = b + 2; i[3] = b; i[4] = b + 2; i[5] = b + 3;
  }
  // The index buffer binding is part of vertex array state, so ours is bound before the upload.
  vao_.Bind();
  indices_.Upload(indexScratch_.data(), indexScratch_.size() * sizeof(uint32_t));
  gl::GlVertexArray::Unbind();
  indexQuads_ = grown;
}

void ParticleDraw::Bind() {
  vao_.Bind();
  if (!layoutSet_) {
    // Attribute pointers record the vertex buffer bound at that moment, so it is bound before
    // them.
    vertices_.Bind();
    indices_.Bind();
    using VA = gl::GlVertexArray;
    VA::Attribute(0, 3, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, position));
    VA::Attribute(1, 2, GL_FLOAT, false, sizeof(Vertex), offsetof(Vertex, uv));
    VA::Attribute(2, 4, GL_UNSIGNED_BYTE, true, sizeof(Vertex), offsetof(Vertex, colour));
    layoutSet_ = true;
  }
}

void ParticleDraw::Draw(const Range& range, FrameStats& stats, bool submit) const {
  if (range.quadCount == 0) return;
  // In bytes: a range starting at quad 10 begins at 10 * 6 * 4 = 240.
  const size_t offset = static_cast<size_t>(range.firstQuad) * 6 * sizeof(uint32_t);
  if (submit)
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offset));
  // Counted even when submit is false.
  ++stats.drawCalls;
  stats.triangles += static_cast<int>(range.quadCount * 2);
}

}  // namespace platform
