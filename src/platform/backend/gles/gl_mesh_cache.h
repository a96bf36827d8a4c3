// GPU copies of the engine's meshes: one vertex array, vertex buffer and
// index buffer per Mesh, uploaded the first time a mesh is drawn and again
// whenever its Version() changes (a deforming or streamed mesh). Entries of
// meshes nobody holds any more are dropped by Collect(). Needs the GL
// context current.
//
// Vertex layout (interleaved, 36 bytes): position (3 floats, location 0),
// normal (3 floats, location 1), uv (2 floats, location 2), colour (4
// normalised bytes, location 3; meshes without colours leave location 3
// disabled so the shader reads the constant white the pass sets). Indices
// are 16-bit when the mesh has at most 65536 vertices, else 32-bit (core in
// ES 3.0). Locations 4 and up are left for the pass's per-instance data.
//
// Levels of detail (MeshLod): a mesh of a few hundred triangles or more gets
// coarser levels after its first upload, in the same buffers; a mesh that
// changes after that (streamed, deforming) keeps only its full level. With
// a budget (SetLodBudget), a mesh is first uploaded in full and its levels
// are built later, BuildQueuedLods taking about that many triangles' worth
// of meshes a frame, those seen most often first: the scene pass spends it
// after it has looked up what a frame draws and before it draws, so a
// scene's first frame (start-up, a new level, a look shown for the first
// time) has its props' levels at the cost of that budget, and the rest is
// spread over the frames after it the same way on every run. A large mesh
// (ShouldTile) is cut into tiles instead, each with its own levels; the
// scene pass picks tiles and levels per frame and draws them from an index
// list it streams (StreamVao: the mesh's vertices with the pass's element
// buffer), keeping a CPU copy of the indices to pick from. Such a mesh is
// tiled at its first upload (in full detail: a small part of the work) and
// its levels (10-45 ms each for a level's road and scenery pieces) are
// built by a LodBuilder on a helper thread (SetLodThread), so no frame
// waits for them; without the thread they come out of the budget like the
// rest.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/gles/gl_objects.h"
#include "platform/backend/gles/lod_builder.h"
#include "platform/render/bounds.h"

namespace platform {

class Mesh;
struct MeshLodSet;

// A coarser level of an uploaded mesh: its submeshes' ranges in the same
// index buffer (the level's vertices follow the mesh's own).
struct GpuMeshLod {
  float cellM = 0;  // largest error, in the mesh's units
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;  // index start, count
};

// A tile of a tiled mesh: its bounds and its ranges at every level.
struct GpuMeshTile {
  Bounds bounds;                  // mesh units
  std::vector<GpuMeshLod> levels;  // [0] full detail (cellM 0), then coarser
};

struct GpuMesh {
  gl::GlVertexArray vao;
  gl::GlBuffer vertices{GL_ARRAY_BUFFER};
  gl::GlBuffer indices{GL_ELEMENT_ARRAY_BUFFER};
  GLenum indexType = GL_UNSIGNED_SHORT;
  uint32_t indexBytes = 2;
  bool hasColours = false;
  uint32_t vertexCount = 0;
  std::vector<GpuMeshLod> lods;  // finest first; empty for small, changing or tiled meshes
  std::vector<GpuMeshTile> tiles;  // a tiled mesh (drawn through the stream VAO); else empty
  std::vector<uint8_t> cpuIndices;  // tiled meshes: the index buffer's bytes, to copy picked ranges from
  gl::GlVertexArray streamVao;  // tiled meshes: set up by GlMeshCache::BindStreamVao
  GLuint streamVaoElements = 0;  // the element buffer streamVao was set up with
  // The levels on the CPU too (meshes asked for with keepLevels): their
  // ranges in `lods` are those of cpuLevels->levels shifted by the mesh's
  // own index count.
  std::shared_ptr<const MeshLodSet> cpuLevels;
};

class GlMeshCache {
 public:
  static constexpr int VERTEX_STRIDE_BYTES = 36;
  // Points locations 0..3 of the bound vertex array at the bound vertex
  // buffer, in the layout above (location 3 only when `gpu` has colours).
  static void SetVertexLayout(const GpuMesh& gpu);
  // Writes one vertex in that layout at `to` (VERTEX_STRIDE_BYTES).
  static void PutVertex(uint8_t* to, Vec3 position, Vec3 normal, Vec2 uv, Rgba colour);

  // ---- lookups ----
  // The uploaded copy, current with the mesh's version; its VAO is left
  // bound. nullptr for a mesh without triangles. `keepLevels`: its levels
  // stay on the CPU as well (GpuMesh::cpuLevels), from the first upload
  // that builds them after any call that asked.
  GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh, bool keepLevels = false);
  size_t Size() const { return entries_.size(); }
  uint64_t Uploads() const { return uploads_; }  // total uploads so far (tests watch re-uploads)
  // Binds the VAO that reads `gpu`'s vertices with `elements` as its index
  // buffer (a tiled mesh's picked ranges), setting it up on first use.
  static void BindStreamVao(GpuMesh& gpu, const gl::GlBuffer& elements);

  // ---- levels of detail ----
  // 0: levels are built on a mesh's first upload; else they wait for
  // BuildQueuedLods, which builds those of queued meshes until it has spent
  // `triangles` source triangles (one mesh at least; a tiled mesh's count
  // kTiledLodCost times: its tiles and finer levels take that much longer),
  // the most looked-up first (every Get while queued counts), and hands the
  // tiled ones to the helper thread when there is one. True when it
  // uploaded any levels (the helper's among them, once they are back).
  void SetLodBudget(size_t triangles) { lodBudget_ = triangles; }
  // Levels built on a helper thread (true) or within BuildQueuedLods.
  void SetLodThread(bool threaded) { builder_.SetThreaded(threaded); }
  bool BuildQueuedLods();
  static constexpr size_t kTiledLodCost = 3;
  // Meshes whose levels are not uploaded yet: queued or being built.
  size_t QueuedLods() const { return queue_.size() + builder_.JobsInFlight(); }
  static constexpr size_t kLodMinTriangles = 256;  // smaller meshes have no levels
  // ... except meshes kept on the CPU (the parts of figures drawn together):
  // a figure of fifty small parts is thousands of triangles seen from afar.
  static constexpr size_t kKeptLodMinTriangles = 48;

  // ---- housekeeping ----
  void Collect();  // frees copies of meshes that are gone
  void Clear() {
    entries_.clear();
    queue_.clear();
  }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    bool changed = false;  // uploaded again after a change: full detail only
    bool queued = false;   // its levels wait for BuildQueuedLods
    uint64_t lookups = 0;  // Gets while queued
    bool keepLevels = false;
    GpuMesh gpu;
  };
  void Upload(const Mesh& mesh, GpuMesh& gpu, MeshLodSet lods, bool keepLevels);
  bool UploadBuiltLods();  // the builder's finished batch, where still current

  std::unordered_map<const Mesh*, Entry> entries_;
  std::vector<const Mesh*> queue_;  // waiting for their levels, in upload order
  std::vector<std::pair<uint64_t, const Mesh*>> order_;  // BuildQueuedLods' sort: lookups, mesh (reused)
  size_t lodBudget_ = 0;
  LodBuilder builder_;  // holds copies of what it works on, never the entries
  std::vector<uint8_t> scratch_;  // interleaving buffer, reused up to kKeptScratchBytes
  static constexpr size_t kKeptScratchBytes = 256u << 10;
  uint64_t uploads_ = 0;
};

}  // namespace platform
