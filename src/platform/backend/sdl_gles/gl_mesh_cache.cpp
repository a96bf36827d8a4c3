#include "platform/backend/sdl_gles/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/mesh.h"

namespace platform {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GpuMesh* GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  if (!mesh || mesh->TriangleCount() == 0) return nullptr;
  Entry& e = entries_[mesh.get()];
  // Versions are unique across meshes, so a new mesh at a freed address
  // never matches the old entry.
  if (e.version != mesh->Version() || e.source.expired()) {
    e.source = mesh;
    e.version = mesh->Version();
    Upload(*mesh, e.gpu);
  } else {
    e.gpu.vao.Bind();
  }
  return &e.gpu;
}

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  ++uploads_;
  const size_t n = mesh.VertexCount();
  const auto& pos = mesh.Positions();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.Uvs();
  const auto& col = mesh.Colours();
  scratch_.resize(n * VERTEX_STRIDE_BYTES);
  for (size_t i = 0; i < n; ++i) {
    uint8_t* v = scratch_.data() + i * VERTEX_STRIDE_BYTES;
    const float f[8] = {pos[i].x, pos[i].y, pos[i].z,
                        i < nrm.size() ? nrm[i].x : 0.0f, i < nrm.size() ? nrm[i].y : 1.0f,
                        i < nrm.size() ? nrm[i].z : 0.0f,
                        i < uv.size() ? uv[i].x : 0.0f, i < uv.size() ? uv[i].y : 0.0f};
    std::memcpy(v, f, sizeof f);
    const Rgba c = i < col.size() ? col[i] : Rgba{};
    const uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    std::memcpy(v + 32, b, 4);
  }
  gpu.hasColours = mesh.HasColours();
  gpu.vertexCount = static_cast<uint32_t>(n);

  gpu.vao.Bind();
  gpu.vertices.Upload(scratch_.data(), scratch_.size());
  using VA = gl::GlVertexArray;
  VA::Attribute(0, 3, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 0);
  VA::Attribute(1, 3, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 12);
  VA::Attribute(2, 2, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 24);
  if (gpu.hasColours)
    VA::Attribute(3, 4, GL_UNSIGNED_BYTE, true, VERTEX_STRIDE_BYTES, 32);
  else
    glDisableVertexAttribArray(3);

  const auto& idx = mesh.Indices();
  if (n <= 65536) {
    gpu.indexType = GL_UNSIGNED_SHORT;
    gpu.indexBytes = 2;
    scratch_.resize(idx.size() * 2);
    for (size_t i = 0; i < idx.size(); ++i) {
      const auto s = static_cast<uint16_t>(idx[i]);
      std::memcpy(scratch_.data() + i * 2, &s, 2);
    }
    gpu.indices.Upload(scratch_.data(), scratch_.size());
  } else {
    gpu.indexType = GL_UNSIGNED_INT;
    gpu.indexBytes = 4;
    gpu.indices.Upload(idx.data(), idx.size() * 4);
  }
  // The element buffer binding is part of the VAO: it stays bound with it.
}

void GlMeshCache::Collect() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace platform
