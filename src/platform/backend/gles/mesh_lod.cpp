#include "platform/backend/gles/mesh_lod.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kMaxLevels = 7;
constexpr float kFirstCellPerDiagonal = 1.0f / 256.0f;
constexpr float kKeepShare = 0.75f;  // a level must cut at least a quarter of the triangles
// Tiled meshes are mostly small props spread wide: their useful cells are
// centimetres to decimetres whatever the mesh's size, and a level costs
// little (picked per tile), so they start finer and keep more levels.
constexpr int kMaxTiledLevels = 10;
constexpr float kFirstTiledCellPerDiagonal = 1.0f / 4096.0f;
constexpr float kTiledKeepShare = 0.9f;
constexpr size_t kSpeck = 12;  // fewer triangles than this: collapsed, not a level

// ---- a small open-addressing map (levels are built while the game runs: keep it cheap) ----

// Keys of up to three 32-bit words; the value is a dense id.
struct Key3 {
  uint32_t a = 0, b = 0, c = 0;
  bool operator==(const Key3&) const = default;
};

uint64_t Hash(const Key3& k) {
  uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
  h ^= (k.b + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
  h ^= (k.c + 0x85157AF5ull + (h << 6) + (h >> 2));
  return h ^ (h >> 29);
}

class IdMap {
 public:
  // Empties the map for about `expected` keys.
  void Reset(size_t expected) {
    size_t capacity = 64;
    while (capacity < expected * 2) capacity *= 2;
    if (capacity > keys_.size()) {
      keys_.assign(capacity, {});
      ids_.assign(capacity, 0);
      stamps_.assign(capacity, 0);
      stamp_ = 0;
    }
    mask_ = keys_.size() - 1;
    if (++stamp_ == 0) {  // wrapped: old stamps could match again
      std::fill(stamps_.begin(), stamps_.end(), 0u);
      stamp_ = 1;
    }
    size_ = 0;
  }
  // The id of `key`, or `fresh` (then stored) when it is new; `inserted`
  // tells which.
  uint32_t Find(const Key3& key, uint32_t fresh, bool& inserted) {
    if ((size_ + 1) * 2 > keys_.size()) Grow();
    size_t i = Hash(key) & mask_;
    while (stamps_[i] == stamp_) {
      if (keys_[i] == key) {
        inserted = false;
        return ids_[i];
      }
      i = (i + 1) & mask_;
    }
    stamps_[i] = stamp_;
    keys_[i] = key;
    ids_[i] = fresh;
    ++size_;
    inserted = true;
    return fresh;
  }

 private:
  void Grow() {
    std::vector<Key3> keys;
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < keys_.size(); ++i)
      if (stamps_[i] == stamp_) {
        keys.push_back(keys_[i]);
        ids.push_back(ids_[i]);
      }
    keys_.assign(keys_.size() * 2, {});
    ids_.assign(keys_.size(), 0);
    stamps_.assign(keys_.size(), 0);
    stamp_ = 1;
    mask_ = keys_.size() - 1;
    size_ = 0;
    bool inserted = false;
    for (size_t i = 0; i < keys.size(); ++i) Find(keys[i], ids[i], inserted);
  }

  std::vector<Key3> keys_;
  std::vector<uint32_t> ids_;
  std::vector<uint32_t> stamps_;  // slot in use when equal to stamp_
  uint32_t stamp_ = 0;
  size_t mask_ = 0;
  size_t size_ = 0;
};

// Which of the six axis directions the normal is closest to.
uint32_t NormalBucket(Vec3 n) {
  const Vec3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z) return n.x >= 0 ? 0u : 1u;
  if (a.y >= a.z) return n.y >= 0 ? 2u : 3u;
  return n.z >= 0 ? 4u : 5u;
}

uint32_t Quantise(float v, int steps) {
  const float f = std::isfinite(v) ? v : 0.0f;
  return static_cast<uint32_t>(std::clamp(static_cast<int>(std::floor(f * static_cast<float>(steps))), -steps, 2 * steps - 1) + steps);
}

// Builds the levels of one mesh, coarsest last. Each level's grid has cells
// twice the size of the one before and aligned with it, so a level is made
// from the one before (its cells, clusters and surviving triangles) rather
// than from the whole source again: the first level costs a pass over the
// source, the later ones a pass over what is left.
class Clusterer {
 public:
  Clusterer(const Mesh& mesh, MeshLodSet& set) : d_(mesh.Data()), origin_(mesh.LocalBounds().min), set_(set) {
    colours_ = !d_.colours.empty();
  }

  // ---- levels ----
  // The first level, on a grid of `cell`, from the source. `lists`: the
  // source triangles (first index of each) of every range that keeps its
  // own indices (a submesh, or a submesh of a tile).
  template <class Lists>
  void First(float cell, const Lists& lists) {
    cell_ = cell;
    const size_t n = d_.positions.size();
    cells_.Reset(n);
    clusters_.Reset(n);
    cellKey_.clear();
    cellSum_.clear();
    cellCount_.clear();
    ClearClusters();
    std::vector<uint32_t> clusterOf(n);
    for (size_t i = 0; i < n; ++i) {
      const Vec3 p = glm::max((d_.positions[i] - origin_) / cell, Vec3(0.0f));
      const Key3 cellKey{static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y), static_cast<uint32_t>(p.z)};
      const uint32_t c = CellFor(cellKey);
      cellSum_[c] += d_.positions[i];
      cellCount_[c] += 1.0f;
      const uint32_t a = AttributesOf(i);
      const uint32_t k = ClusterFor(c, a);
      normal_[k] += i < d_.normals.size() ? d_.normals[i] : Vec3(0.0f);
      uv_[k] += i < d_.uvs.size() ? d_.uvs[i] : Vec2(0.0f);
      if (colours_) colour_[k] += d_.colours[i].ToVec4();
      weight_[k] += 1.0f;
      clusterOf[i] = k;
    }
    work_.assign(lists.size(), {});
    for (size_t l = 0; l < lists.size(); ++l) {
      triangleSeen_.Reset(64);
      for (uint32_t t : lists[l])
        Keep(work_[l], clusterOf[d_.indices[t]], clusterOf[d_.indices[t + 1]], clusterOf[d_.indices[t + 2]]);
    }
  }

  // The next level (cells twice the size), from the last.
  void Next() {
    cell_ *= 2.0f;
    // Parent cells: coordinates halved.
    const std::vector<Key3> childKey = std::move(cellKey_);
    const std::vector<Vec3> childSum = std::move(cellSum_);
    const std::vector<float> childCount = std::move(cellCount_);
    cellKey_.clear();
    cellSum_.clear();
    cellCount_.clear();
    cells_.Reset(childKey.size());
    std::vector<uint32_t> parentOf(childKey.size());
    for (size_t c = 0; c < childKey.size(); ++c) {
      const uint32_t p = CellFor({childKey[c].a >> 1, childKey[c].b >> 1, childKey[c].c >> 1});
      cellSum_[p] += childSum[c];
      cellCount_[p] += childCount[c];
      parentOf[c] = p;
    }
    // Clusters of a parent cell and the same attributes merge.
    const std::vector<uint32_t> childCell = std::move(clusterCell_), childAttr = std::move(clusterAttr_);
    const std::vector<Vec3> childNormal = std::move(normal_);
    const std::vector<Vec2> childUv = std::move(uv_);
    const std::vector<Vec4> childColour = std::move(colour_);
    const std::vector<float> childWeight = std::move(weight_);
    ClearClusters();
    clusters_.Reset(childCell.size());
    std::vector<uint32_t> mergedInto(childCell.size());
    for (size_t k = 0; k < childCell.size(); ++k) {
      const uint32_t m = ClusterFor(parentOf[childCell[k]], childAttr[k]);
      normal_[m] += childNormal[k];
      uv_[m] += childUv[k];
      if (colours_) colour_[m] += childColour[k];
      weight_[m] += childWeight[k];
      mergedInto[k] = m;
    }
    for (std::vector<uint32_t>& list : work_) {
      triangleSeen_.Reset(64);
      std::vector<uint32_t> kept;
      kept.reserve(list.size());
      for (size_t t = 0; t + 2 < list.size(); t += 3)
        Keep(kept, mergedInto[list[t]], mergedInto[list[t + 1]], mergedInto[list[t + 2]]);
      list = std::move(kept);
    }
  }

  float Cell() const { return cell_; }
  size_t Triangles() const {
    size_t n = 0;
    for (const std::vector<uint32_t>& list : work_) n += list.size() / 3;
    return n;
  }

  // Appends this level's vertices to the set and its triangles of every
  // list; returns the lists' ranges.
  std::vector<Submesh> Emit() {
    const auto first = static_cast<uint32_t>(d_.positions.size() + set_.positions.size());
    for (size_t k = 0; k < weight_.size(); ++k) {
      const float w = weight_[k];
      const uint32_t c = clusterCell_[k];
      set_.positions.push_back(cellSum_[c] / cellCount_[c]);  // shared by the cell: no cracks
      const float len = glm::length(normal_[k]);
      set_.normals.push_back(len > 1e-6f ? normal_[k] / len : Vec3(0, 1, 0));
      set_.uvs.push_back(uv_[k] / w);
      if (colours_) {
        const Vec4 c4 = colour_[k] / w;
        set_.colours.push_back(Rgba(c4.x, c4.y, c4.z, c4.w));
      }
    }
    std::vector<Submesh> ranges;
    for (const std::vector<uint32_t>& list : work_) {
      Submesh r{static_cast<uint32_t>(set_.indices.size()), static_cast<uint32_t>(list.size())};
      for (uint32_t k : list) set_.indices.push_back(first + k);
      ranges.push_back(r);
    }
    return ranges;
  }

 private:
  uint32_t AttributesOf(size_t i) const {
    // The attribute part of a vertex's cluster: the same at every level.
    uint32_t a = i < d_.normals.size() ? NormalBucket(d_.normals[i]) : 0u;
    if (i < d_.uvs.size()) a |= (Quantise(d_.uvs[i].x, 4) << 3) | (Quantise(d_.uvs[i].y, 4) << 7);
    if (colours_) {
      const Rgba& c = d_.colours[i];
      a |= (Quantise(c.r, 4) << 11) | (Quantise(c.g, 4) << 15) | (Quantise(c.b, 4) << 19) | (Quantise(c.a, 2) << 23);
    }
    return a;
  }
  uint32_t CellFor(const Key3& key) {
    bool fresh = false;
    const uint32_t c = cells_.Find(key, static_cast<uint32_t>(cellKey_.size()), fresh);
    if (fresh) {
      cellKey_.push_back(key);
      cellSum_.push_back(Vec3(0.0f));
      cellCount_.push_back(0.0f);
    }
    return c;
  }
  uint32_t ClusterFor(uint32_t cell, uint32_t attributes) {
    bool fresh = false;
    const uint32_t k = clusters_.Find({cell, attributes, 0}, static_cast<uint32_t>(weight_.size()), fresh);
    if (fresh) {
      clusterCell_.push_back(cell);
      clusterAttr_.push_back(attributes);
      normal_.push_back(Vec3(0.0f));
      uv_.push_back(Vec2(0.0f));
      if (colours_) colour_.push_back(Vec4(0.0f));
      weight_.push_back(0.0f);
    }
    return k;
  }
  void ClearClusters() {
    clusterCell_.clear();
    clusterAttr_.clear();
    normal_.clear();
    uv_.clear();
    colour_.clear();
    weight_.clear();
  }
  // Adds triangle (a, b, c) of clusters to `out` unless it collapsed (two
  // corners in one cell) or the same triangle of cells, wound the same way,
  // is already there.
  void Keep(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c) {
    const uint32_t ca = clusterCell_[a], cb = clusterCell_[b], cc = clusterCell_[c];
    if (ca == cb || cb == cc || ca == cc) return;
    Key3 k{ca, cb, cc};
    if (cb < ca && cb < cc)
      k = {cb, cc, ca};
    else if (cc < ca && cc < cb)
      k = {cc, ca, cb};
    bool fresh = false;
    triangleSeen_.Find(k, 0, fresh);
    if (fresh) out.insert(out.end(), {a, b, c});
  }

  const MeshData& d_;
  Vec3 origin_;
  MeshLodSet& set_;
  bool colours_ = false;
  float cell_ = 0;
  // Cells of the current level: grid coordinates, position sums, vertex counts.
  std::vector<Key3> cellKey_;
  std::vector<Vec3> cellSum_;
  std::vector<float> cellCount_;
  // Clusters (the level's vertices): cell, attribute key, attribute sums, source vertices.
  std::vector<uint32_t> clusterCell_, clusterAttr_;
  std::vector<Vec3> normal_;
  std::vector<Vec2> uv_;
  std::vector<Vec4> colour_;
  std::vector<float> weight_;
  std::vector<std::vector<uint32_t>> work_;  // per list: the level's triangles, as cluster numbers
  IdMap cells_, clusters_, triangleSeen_;
};

// First index of every triangle of a submesh.
struct TriangleRange {
  uint32_t start, count;
  struct It {
    uint32_t t;
    uint32_t operator*() const { return t; }
    It& operator++() {
      t += 3;
      return *this;
    }
    bool operator!=(const It& o) const { return t < o.t; }
  };
  It begin() const { return {start}; }
  It end() const { return {start + count / 3 * 3}; }
};

// ---- tiles ----

struct TriangleRef {
  uint32_t first;    // first index in the source
  uint32_t submesh;  // which submesh it belongs to
  Vec2 centre;       // x, z of its centroid
};

// Splits [begin, end) at the median across the longer side until a part is
// small enough; every part becomes one tile's triangle list.
void SplitTiles(std::vector<TriangleRef>& tris, size_t begin, size_t end, const TilingRule& rule,
                std::vector<std::pair<size_t, size_t>>& parts) {
  Vec2 lo(1e30f), hi(-1e30f);
  for (size_t i = begin; i < end; ++i) {
    lo = glm::min(lo, tris[i].centre);
    hi = glm::max(hi, tris[i].centre);
  }
  const Vec2 size = hi - lo;
  if (end - begin <= rule.tileTriangles || std::max(size.x, size.y) <= rule.minTileExtentM) {
    parts.emplace_back(begin, end);
    return;
  }
  const int axis = size.x >= size.y ? 0 : 1;
  const size_t mid = begin + (end - begin) / 2;
  std::nth_element(tris.begin() + static_cast<std::ptrdiff_t>(begin), tris.begin() + static_cast<std::ptrdiff_t>(mid),
                   tris.begin() + static_cast<std::ptrdiff_t>(end),
                   [axis](const TriangleRef& a, const TriangleRef& b) { return a.centre[axis] < b.centre[axis]; });
  SplitTiles(tris, begin, mid, rule, parts);
  SplitTiles(tris, mid, end, rule, parts);
}

}  // namespace

MeshLodSet BuildMeshLods(const Mesh& mesh, size_t minTriangles) {
  MeshLodSet set;
  const MeshData& d = mesh.Data();
  if (mesh.TriangleCount() < minTriangles || d.positions.empty()) return set;
  const float diagonal = glm::length(mesh.LocalBounds().Size());
  if (!(diagonal > 0) || !std::isfinite(diagonal)) return set;

  std::vector<TriangleRange> lists;
  for (const Submesh& sm : d.submeshes) lists.push_back({sm.indexStart, sm.indexCount});
  Clusterer clusterer(mesh, set);
  size_t previousTriangles = mesh.TriangleCount();
  for (int level = 0; level < kMaxLevels && previousTriangles > kSpeck; ++level) {
    if (level == 0)
      clusterer.First(diagonal * kFirstCellPerDiagonal, lists);
    else
      clusterer.Next();
    const size_t triangles = clusterer.Triangles();
    if (triangles < kSpeck) break;  // collapsed to a speck: the last level stays the coarsest
    // Not worth a level unless it cuts a quarter: try a coarser cell.
    if (static_cast<float>(triangles) > kKeepShare * static_cast<float>(previousTriangles)) continue;
    previousTriangles = triangles;
    set.levels.push_back({clusterer.Cell(), clusterer.Emit()});
  }
  return set;
}

bool ShouldTile(const Mesh& mesh, const TilingRule& rule) {
  if (mesh.TriangleCount() < rule.minTriangles) return false;
  const Vec3 size = mesh.LocalBounds().Size();
  return std::max(size.x, size.z) >= rule.minExtentM;
}

MeshLodSet BuildTiledMeshLods(const Mesh& mesh, const TilingRule& rule, bool coarser) {
  MeshLodSet set;
  const MeshData& d = mesh.Data();
  if (d.positions.empty() || mesh.TriangleCount() == 0) return set;
  const float diagonal = glm::length(mesh.LocalBounds().Size());
  if (!(diagonal > 0) || !std::isfinite(diagonal)) return set;

  // Tiles by triangle centroid; inside a tile, each submesh's triangles in
  // source order.
  std::vector<TriangleRef> tris;
  tris.reserve(mesh.TriangleCount());
  for (uint32_t s = 0; s < d.submeshes.size(); ++s) {
    const Submesh& sm = d.submeshes[s];
    for (uint32_t t : TriangleRange{sm.indexStart, sm.indexCount}) {
      const Vec3 c = (d.positions[d.indices[t]] + d.positions[d.indices[t + 1]] + d.positions[d.indices[t + 2]]) / 3.0f;
      tris.push_back({t, s, Vec2(c.x, c.z)});
    }
  }
  std::vector<std::pair<size_t, size_t>> parts;
  SplitTiles(tris, 0, tris.size(), rule, parts);
  const size_t submeshes = d.submeshes.size();
  std::vector<std::vector<uint32_t>> lists(parts.size() * submeshes);  // [tile * submeshes + submesh]
  set.tiles.resize(parts.size());
  for (size_t p = 0; p < parts.size(); ++p) {
    for (size_t i = parts[p].first; i < parts[p].second; ++i) lists[p * submeshes + tris[i].submesh].push_back(tris[i].first);
    MeshTile& tile = set.tiles[p];
    MeshLod full;
    for (size_t s = 0; s < submeshes; ++s) {
      std::vector<uint32_t>& list = lists[p * submeshes + s];
      std::sort(list.begin(), list.end());
      Submesh out{static_cast<uint32_t>(set.indices.size()), static_cast<uint32_t>(list.size() * 3)};
      for (uint32_t t : list)
        for (uint32_t k = 0; k < 3; ++k) {
          set.indices.push_back(d.indices[t + k]);
          tile.bounds.Encapsulate(d.positions[d.indices[t + k]]);
        }
      full.submeshes.push_back(out);
    }
    tile.levels.push_back(std::move(full));
  }
  if (!coarser) return set;

  Clusterer clusterer(mesh, set);
  size_t previousTriangles = mesh.TriangleCount();
  for (int level = 0; level < kMaxTiledLevels && previousTriangles > kSpeck; ++level) {
    if (level == 0)
      clusterer.First(diagonal * kFirstTiledCellPerDiagonal, lists);
    else
      clusterer.Next();
    const size_t triangles = clusterer.Triangles();
    if (triangles < kSpeck) break;
    if (static_cast<float>(triangles) > kTiledKeepShare * static_cast<float>(previousTriangles)) continue;
    previousTriangles = triangles;
    const std::vector<Submesh> ranges = clusterer.Emit();
    for (size_t p = 0; p < parts.size(); ++p)
      set.tiles[p].levels.push_back(
          {clusterer.Cell(), std::vector<Submesh>(ranges.begin() + static_cast<std::ptrdiff_t>(p * submeshes),
                                                  ranges.begin() + static_cast<std::ptrdiff_t>((p + 1) * submeshes))});
  }
  return set;
}

}  // namespace platform
