#include "platform/backend/gles/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/backend/gles/mesh_lod.h"
#include "platform/render/mesh.h"

namespace platform {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

GpuMesh* GlMeshCache::Get(const std::shared_ptr<const Mesh>& mesh, bool keepLevels) {
  if (!mesh || mesh->TriangleCount() == 0) return nullptr;
  Entry& e = entries_[mesh.get()];
  e.keepLevels = e.keepLevels || keepLevels;
  // Versions are unique across meshes, so a new mesh at a freed address
  // never matches the old entry.
  if (e.version != mesh->Version() || e.source.expired()) {
    const bool first = e.version == 0 || e.source.expired();  // else the mesh changed: full detail only
    e.source = mesh;
    e.version = mesh->Version();
    e.changed = !first;
    const bool later =
        first && lodBudget_ > 0 && mesh->TriangleCount() >= (e.keepLevels ? kKeptLodMinTriangles : kLodMinTriangles);
    // A large mesh waiting for its levels is cut into tiles at once (a small
    // part of the work), so it is culled piece by piece meanwhile.
    Upload(*mesh, e.gpu,
           !first  ? MeshLodSet{}
           : later ? (ShouldTile(*mesh) ? BuildTiledMeshLods(*mesh, {}, false) : MeshLodSet{})
                   : LodBuilder::Build(*mesh, e.keepLevels),
           e.keepLevels);
    if (later && !e.queued) {
      queue_.push_back(mesh.get());
      e.queued = true;
      e.lookups = 0;
    }
  } else {
    e.gpu.vao.Bind();
  }
  if (e.queued) ++e.lookups;
  return &e.gpu;
}

bool GlMeshCache::BuildQueuedLods() {
  bool built = UploadBuiltLods();
  if (queue_.empty()) return built;
  // Most looked up first (a prop seen twenty times saves twenty times what
  // a lone building does for the same work); ties in upload order, so the
  // same order on every run.
  // Each mesh's count is looked up once, not in every comparison.
  order_.clear();
  for (const Mesh* m : queue_) {
    auto it = entries_.find(m);
    order_.push_back({it == entries_.end() || !it->second.queued ? uint64_t{0} : it->second.lookups, m});
  }
  std::stable_sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Tiled meshes (a level's scenery pieces, road and ground: 70-100 ms of
  // work) go to the helper thread, all at once while it is free; the
  // rest are built here up to the budget, as they are small and a frame
  // that meets many props needs their levels at once.
  const bool helper = builder_.Threaded();
  const bool helperFree = helper && !builder_.Busy();
  std::vector<LodBuilder::Job> batch;
  size_t spent = 0;
  queue_.clear();
  for (const auto& [lookups, key] : order_) {
    auto it = entries_.find(key);
    if (it == entries_.end() || !it->second.queued) continue;
    Entry& e = it->second;
    const std::shared_ptr<const Mesh> mesh = e.source.lock();
    if (!mesh || e.changed || mesh->Version() != e.version) {
      e.queued = false;
      continue;
    }
    const bool tiled = !e.gpu.tiles.empty();
    if (helper && tiled) {
      if (!helperFree) {
        queue_.push_back(key);  // after the batch out now
        continue;
      }
      e.queued = false;
      // A copy: the mesh may be changed on this thread while the helper reads.
      batch.push_back({key, e.version, std::make_shared<const Mesh>(*mesh), e.keepLevels});
      continue;
    }
    if (spent > 0 && spent >= lodBudget_) {
      queue_.push_back(key);
      continue;
    }
    e.queued = false;
    Upload(*mesh, e.gpu, LodBuilder::Build(*mesh, e.keepLevels), e.keepLevels);
    spent += mesh->TriangleCount() * (tiled ? kTiledLodCost : 1);
    built = true;
  }
  builder_.Start(std::move(batch));
  return built;
}

bool GlMeshCache::UploadBuiltLods() {
  bool built = false;
  for (LodBuilder::Done& d : builder_.TakeFinished()) {
    auto it = entries_.find(d.key);
    if (it == entries_.end()) continue;
    Entry& e = it->second;
    const std::shared_ptr<const Mesh> mesh = e.source.lock();
    // Gone, changed or replaced by a new mesh at the same address meanwhile.
    if (!mesh || e.changed || e.version != d.version || mesh->Version() != d.version) continue;
    if (e.keepLevels && !d.keepLevels) {  // asked to keep its levels since: built again with the figures' rule
      if (!e.queued) queue_.push_back(d.key);
      e.queued = true;
      continue;
    }
    Upload(*mesh, e.gpu, std::move(d.lods), e.keepLevels);
    built = true;
  }
  return built;
}

void GlMeshCache::PutVertex(uint8_t* to, Vec3 p, Vec3 n, Vec2 uv, Rgba c) {
  const float f[8] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
  std::memcpy(to, f, sizeof f);
  const uint8_t bytes[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  std::memcpy(to + 32, bytes, 4);
}

void GlMeshCache::SetVertexLayout(const GpuMesh& gpu) {
  using VA = gl::GlVertexArray;
  constexpr int stride = GlMeshCache::VERTEX_STRIDE_BYTES;
  VA::Attribute(0, 3, GL_FLOAT, false, stride, 0);
  VA::Attribute(1, 3, GL_FLOAT, false, stride, 12);
  VA::Attribute(2, 2, GL_FLOAT, false, stride, 24);
  if (gpu.hasColours)
    VA::Attribute(3, 4, GL_UNSIGNED_BYTE, true, stride, 32);
  else
    glDisableVertexAttribArray(3);
}

namespace {

std::vector<std::pair<uint32_t, uint32_t>> Ranges(const std::vector<Submesh>& submeshes) {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Submesh& sm : submeshes) out.emplace_back(sm.indexStart, sm.indexCount);
  return out;
}

}  // namespace

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu, MeshLodSet lods, bool keepLevels) {
  ++uploads_;
  const size_t own = mesh.VertexCount();
  const size_t n = own + lods.positions.size();
  const auto& pos = mesh.Positions();
  const auto& nrm = mesh.Normals();
  const auto& uv = mesh.Uvs();
  const auto& col = mesh.Colours();
  scratch_.resize(n * VERTEX_STRIDE_BYTES);
  auto put = [&](size_t i, Vec3 p, Vec3 nm, Vec2 t, Rgba c) {
    PutVertex(scratch_.data() + i * VERTEX_STRIDE_BYTES, p, nm, t, c);
  };
  for (size_t i = 0; i < own; ++i)
    put(i, pos[i], i < nrm.size() ? nrm[i] : Vec3(0, 1, 0), i < uv.size() ? uv[i] : Vec2(0.0f),
        i < col.size() ? col[i] : Rgba{});
  for (size_t i = 0; i < lods.positions.size(); ++i)
    put(own + i, lods.positions[i], lods.normals[i], lods.uvs[i], i < lods.colours.size() ? lods.colours[i] : Rgba{});
  gpu.hasColours = mesh.HasColours();
  gpu.vertexCount = static_cast<uint32_t>(n);

  gpu.vao.Bind();
  gpu.vertices.Upload(scratch_.data(), scratch_.size());
  SetVertexLayout(gpu);

  // The levels' indices follow the mesh's own (they already count the
  // mesh's vertices first).
  const auto& idx = mesh.Indices();
  const size_t total = idx.size() + lods.indices.size();
  auto indexAt = [&](size_t i) -> uint32_t { return i < idx.size() ? idx[i] : lods.indices[i - idx.size()]; };
  gpu.indexType = n <= 65536 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  gpu.indexBytes = n <= 65536 ? 2 : 4;
  scratch_.resize(total * gpu.indexBytes);
  for (size_t i = 0; i < total; ++i) {
    const uint32_t v = indexAt(i);
    if (gpu.indexBytes == 2) {
      const auto s = static_cast<uint16_t>(v);
      std::memcpy(scratch_.data() + i * 2, &s, 2);
    } else {
      std::memcpy(scratch_.data() + i * 4, &v, 4);
    }
  }
  gpu.indices.Upload(scratch_.data(), scratch_.size());
  // The element buffer binding is part of the VAO: it stays bound with it.

  const auto shift = static_cast<uint32_t>(idx.size());  // the levels' indices start after the mesh's own
  auto shifted = [shift](const std::vector<Submesh>& submeshes) {
    std::vector<std::pair<uint32_t, uint32_t>> out = Ranges(submeshes);
    for (auto& r : out) r.first += shift;
    return out;
  };
  gpu.lods.clear();
  for (const MeshLod& level : lods.levels) gpu.lods.push_back({level.cellM, shifted(level.submeshes)});
  gpu.tiles.clear();
  gpu.cpuIndices.clear();
  for (const MeshTile& tile : lods.tiles) {
    GpuMeshTile t;
    t.bounds = tile.bounds;
    for (const MeshLod& level : tile.levels) t.levels.push_back({level.cellM, shifted(level.submeshes)});
    gpu.tiles.push_back(std::move(t));
  }
  if (!gpu.tiles.empty()) gpu.cpuIndices = scratch_;
  // The buffer of a big mesh (the ground, merged scenery: megabytes) is not
  // kept for the next upload; most meshes need a few kilobytes.
  if (scratch_.capacity() > kKeptScratchBytes) std::vector<uint8_t>().swap(scratch_);
  gpu.cpuLevels.reset();
  if (keepLevels && !lods.levels.empty()) gpu.cpuLevels = std::make_shared<const MeshLodSet>(std::move(lods));
}

void GlMeshCache::BindStreamVao(GpuMesh& gpu, const gl::GlBuffer& elements) {
  gpu.streamVao.Bind();
  if (gpu.streamVaoElements == elements.Id() && elements.Id() != 0) return;
  gpu.vertices.Bind();
  SetVertexLayout(gpu);
  elements.Bind();
  gpu.streamVaoElements = elements.Id();
}

void GlMeshCache::Collect() {
  std::erase_if(entries_, [](const auto& kv) { return kv.second.source.expired(); });
}

}  // namespace platform
