/*
 * Keeps GPU copies of meshes, keyed by mesh address, and refills a copy when the mesh's version
 * changes or its old source has died. Get leaves the mesh's VAO bound whether or not it had to
 * upload. Upload packs the mesh and its coarser levels into one vertex and one index buffer, so a
 * single VAO serves them all. Collect erases the entries of dead meshes, which ends the life of
 * the pointers Get returned for them.
 */
#include "platform/backend/sdl_gles/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/sdl_gles/mesh_lod.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

// Clamping first keeps values outside 0..1 from wrapping round in the byte; 0.5 gives 127.5, which
// rounds to 128.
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
    // Only an entry's first upload builds the coarser levels; later ones send the full mesh alone
    // and leave the level list empty.
    Upload(*mesh, e.gpu, e.uploads++ == 0);
  } else {
    e.gpu.vao.Bind();
  }
  return &e.gpu;
}

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu, bool withLods) {
  ++uploads_;
  const MeshLodSet lods = withLods ? BuildMeshLods(mesh) : MeshLodSet{};
  const size_t own = mesh.VertexCount();
  const size_t n = own + lods.positions.size();
  const auto& pos = mesh.Positions();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.Uvs();
  const auto& col = mesh.Colours();
  scratch_.resize(n * VERTEX_STRIDE_BYTES);
  // Writes one interleaved vertex: eight floats in bytes 0 to 31, then the colour in 32 to 35. The
  // attribute offsets set below must match this layout.
  auto put = [&](size_t i, Vec3 p, Vec3 nm, Vec2 t, Rgba c) {
    uint8_t* v = scratch_.data() + i * VERTEX_STRIDE_BYTES;
    const float f[8] = {p.x, p.y, p.z, nm.x, nm.y, nm.z, t.x, t.y};
    std::memcpy(v, f, sizeof f);
    const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
    std::memcpy(v + 32, bytes, 4);
  };
  for (size_t i = 0; i < own; ++i)
    put(i, pos[i], i < nrm.size() ? nrm[i] : Vec3(0, 1, 0), i < uv.size() ? uv[i] : Vec2(0.0f),
        i < col.size() ? col[i] : Rgba{});
  for (size_t i = 0; i < lods.positions.size(); ++i)
    put(own + i, lods.positions[i], lods.normals[i], lods.uvs[i], i < lods.colours.size() ? lods.colours[i] : Rgba{});
  gpu.hasColours = mesh.HasColours();
  gpu.vertexCount = static_cast<uint32_t>(n);

  // Bound before the buffers and attributes are set up, so that their state is recorded in this
  // mesh's VAO.
  gpu.vao.Bind();
  gpu.vertices.Upload(scratch_.data(), scratch_.size());
  using VA = gl::GlVertexArray;
  VA::Attribute(0, 3, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 0);
  VA::Attribute(1, 3, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 12);
  VA::Attribute(2, 2, GL_FLOAT, false, VERTEX_STRIDE_BYTES, 24);
  // The VAO is reused between uploads, so an array enabled for an earlier coloured version has to
  // be switched off again.
  if (gpu.hasColours)
    VA::Attribute(3, 4, GL_UNSIGNED_BYTE, true, VERTEX_STRIDE_BYTES, 32);
  else
    glDisableVertexAttribArray(3);

  // The levels' indices follow the mesh's own and count from its last vertex.
  const auto& idx = mesh.Indices();
  const size_t total = idx.size() + lods.indices.size();
  // With 100 own vertices and 300 own indices, i = 305 reads the levels' index 5; a value of 7
  // there becomes 107.
  auto indexAt = [&](size_t i) -> uint32_t {
    return i < idx.size() ? idx[i] : lods.indices[i - idx.size()] + static_cast<uint32_t>(own);
  };
  // The count includes the levels' vertices; at 65536 the highest index is 65535, which still fits
  // 16 bits.
  if (n <= 65536) {
    gpu.indexType = GL_UNSIGNED_SHORT;
    gpu.indexBytes = 2;
    scratch_.resize(total * 2);
    for (size_t i = 0; i < total; ++i) {
      const auto s = static_cast<uint16_t>(indexAt(i));
      std::memcpy(scratch_.data() + i * 2, &s, 2);
    }
  } else {
    gpu.indexType = GL_UNSIGNED_INT;
    gpu.indexBytes = 4;
    scratch_.resize(total * 4);
    for (size_t i = 0; i < total; ++i) {
      const uint32_t s = indexAt(i);
      std::memcpy(scratch_.data() + i * 4, &s, 4);
    }
  }
  gpu.indices.Upload(scratch_.data(), scratch_.size());
  // The element buffer binding is part of the VAO: it stays bound with it.

  gpu.lods.clear();
  for (const MeshLod& level : lods.levels) {
    GpuMeshLod l;
    l.cellM = level.cellM;
    // Level ranges start after the mesh's own indices: start 0 becomes 300 when the mesh has 300.
    for (const Submesh& sm : level.submeshes)
      l.submeshes.emplace_back(sm.indexStart + static_cast<uint32_t>(idx.size()), sm.indexCount);
    gpu.lods.push_back(std::move(l));
  }
}

void GlMeshCache::Collect() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace platform
