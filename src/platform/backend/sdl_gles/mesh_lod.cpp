/*
 * Builds the coarser levels by grouping vertices into grid cells and rebuilding the triangles from
 * the group averages. Each level starts again from the source mesh with a doubled cell, so
 * averaging errors do not pile up from level to level. The levels share the set's arrays: one is
 * appended at the end, then either kept or cut off again, which leaves the data of kept levels
 * untouched.
 */
#include "platform/backend/sdl_gles/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace platform {
namespace {

constexpr int kMaxLevels = 5;
constexpr float kFirstCellPerDiagonal = 1.0f / 64.0f;
constexpr float kKeepShare = 0.75f;  // a level must cut at least a quarter of the triangles

struct Key {
  int32_t x, y, z;
  uint32_t attributes;  // normal direction, uv patch, colour
  bool operator==(const Key&) const = default;
};

// Equal keys are still decided by operator==, so a hash collision costs time but never merges two
// cells.
struct KeyHash {
  size_t operator()(const Key& k) const {
    uint64_t h = static_cast<uint32_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= (static_cast<uint32_t>(k.y) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2));
    h ^= (static_cast<uint32_t>(k.z) + 0x85157AF5ull + (h << 6) + (h >> 2));
    h ^= (k.attributes + 0x2545F4914F6CDD1Dull + (h << 6) + (h >> 2));
    return static_cast<size_t>(h);
  }
};

// Which of the six axis directions the normal is closest to.
uint32_t NormalBucket(Vec3 n) {
  const Vec3 a = glm::abs(n);
  if (a.x >= a.y && a.x >= a.z) return n.x >= 0 ? 0u : 1u;
  if (a.y >= a.z) return n.y >= 0 ? 2u : 3u;
  return n.z >= 0 ? 4u : 5u;
}

// Gives a bucket from 0 to 3 * steps - 1, with values below -1 or from 2 up sharing the end
// buckets. With 4 steps, 0.3 floors to 1 and returns 5; the highest result, 11, fits 4 bits.
uint32_t Quantise(float v, int steps) {
  const float f = std::isfinite(v) ? v : 0.0f;
  return static_cast<uint32_t>(std::clamp(static_cast<int>(std::floor(f * static_cast<float>(steps))), -steps, 2 * steps - 1) + steps);
}

}  // namespace

MeshLodSet BuildMeshLods(const Mesh& mesh, size_t minTriangles) {
  MeshLodSet set;
  const MeshData& d = mesh.Data();
  const size_t n = d.positions.size();
  if (mesh.TriangleCount() < minTriangles || n == 0) return set;
  const Bounds& b = mesh.LocalBounds();
  const float diagonal = glm::length(b.Size());
  // Written as a negated comparison so that a NaN diagonal is turned away along with zero, before
  // it becomes the cell size to divide by.
  if (!(diagonal > 0) || !std::isfinite(diagonal)) return set;
  const bool colours = !d.colours.empty();

  // Attribute part of every vertex's key: the same at every level.
  std::vector<uint32_t> attributes(n);
  // Packed fields must not overlap: the normal takes bits 0 to 2, u 3 to 6, v 7 to 10, red 11 to
  // 14, green 15 to 18, blue 19 to 22 and alpha, at most 5 with 2 steps, 23 to 25.
  for (size_t i = 0; i < n; ++i) {
    uint32_t a = i < d.normals.size() ? NormalBucket(d.normals[i]) : 0u;
    if (i < d.uvs.size()) a |= (Quantise(d.uvs[i].x, 4) << 3) | (Quantise(d.uvs[i].y, 4) << 7);
    if (colours) {
      const Rgba& c = d.colours[i];
      a |= (Quantise(c.r, 4) << 11) | (Quantise(c.g, 4) << 15) | (Quantise(c.b, 4) << 19) |
           (Quantise(c.a, 2) << 23);
    }
    attributes[i] = a;
  }

  std::unordered_map<Key, uint32_t, KeyHash> cells;
  std::vector<uint32_t> remap(n);
  std::vector<float> weight;
  size_t previousTriangles = mesh.TriangleCount();
  float cell = diagonal * kFirstCellPerDiagonal;
  // A diagonal of 64 tries cells of 1, 2, 4, 8 and 16. A rejected size uses up one of the tries
  // too.
  for (int level = 0; level < kMaxLevels && previousTriangles > 12; ++level, cell *= 2.0f) {
    const auto firstVertex = static_cast<uint32_t>(set.positions.size());
    const size_t firstIndex = set.indices.size();
    cells.clear();
    weight.clear();
    for (size_t i = 0; i < n; ++i) {
      const Vec3 p = (d.positions[i] - b.min) / cell;
      const Key k{static_cast<int32_t>(std::floor(p.x)), static_cast<int32_t>(std::floor(p.y)),
                  static_cast<int32_t>(std::floor(p.z)), attributes[i]};
      // A new cell takes the next free output vertex, so the pushes below must keep the arrays in
      // step with that index.
      auto [it, fresh] = cells.try_emplace(k, static_cast<uint32_t>(set.positions.size()));
      if (fresh) {
        set.positions.push_back(Vec3(0.0f));
        set.normals.push_back(Vec3(0.0f));
        set.uvs.push_back(Vec2(0.0f));
        if (colours) set.colours.push_back(Rgba(0, 0, 0, 0));
        weight.push_back(0.0f);
      }
      const uint32_t r = it->second;
      remap[i] = r;
      set.positions[r] += d.positions[i];
      if (i < d.normals.size()) set.normals[r] += d.normals[i];
      if (i < d.uvs.size()) set.uvs[r] += d.uvs[i];
      if (colours) {
        Rgba& c = set.colours[r];
        c = {c.r + d.colours[i].r, c.g + d.colours[i].g, c.b + d.colours[i].b, c.a + d.colours[i].a};
      }
      weight[r - firstVertex] += 1.0f;
    }
    // Until here the output holds sums. Positions, uvs and colours are divided by the number of
    // vertices merged, while normals are scaled to unit length, or point up when the sum is close
    // to zero.
    for (uint32_t r = firstVertex; r < set.positions.size(); ++r) {
      const float w = weight[r - firstVertex];
      set.positions[r] /= w;
      set.uvs[r] /= w;
      const float len = glm::length(set.normals[r]);
      set.normals[r] = len > 1e-6f ? set.normals[r] / len : Vec3(0, 1, 0);
      if (colours) {
        Rgba& c = set.colours[r];
        c = {c.r / w, c.g / w, c.b / w, c.a / w};
      }
    }

    MeshLod lod;
    lod.cellM = cell;
    for (const Submesh& sm : d.submeshes) {
      Submesh out{static_cast<uint32_t>(set.indices.size()), 0};
      for (uint32_t t = sm.indexStart; t + 2 < sm.indexStart + sm.indexCount; t += 3) {
        const uint32_t a = remap[d.indices[t]], c1 = remap[d.indices[t + 1]], c2 = remap[d.indices[t + 2]];
        // Two corners in one cell leave a triangle without area.
        if (a == c1 || c1 == c2 || a == c2) continue;
        set.indices.insert(set.indices.end(), {a, c1, c2});
      }
      out.indexCount = static_cast<uint32_t>(set.indices.size()) - out.indexStart;
      // Added even when all its triangles collapsed, so submesh i of a level still matches submesh
      // i of the source.
      lod.submeshes.push_back(out);
    }
    const size_t triangles = (set.indices.size() - firstIndex) / 3;
    if (triangles < 12) {  // collapsed to a speck: the last level stays the coarsest
      set.positions.resize(firstVertex);
      set.normals.resize(firstVertex);
      set.uvs.resize(firstVertex);
      if (colours) set.colours.resize(firstVertex);
      set.indices.resize(firstIndex);
      break;
    }
    // Measured against the last kept level, not the last one tried: after 1000 triangles, 750 is
    // kept and 751 is dropped.
    if (static_cast<float>(triangles) > kKeepShare * static_cast<float>(previousTriangles)) {
      // Not worth a level: drop its vertices and indices, try a coarser cell.
      set.positions.resize(firstVertex);
      set.normals.resize(firstVertex);
      set.uvs.resize(firstVertex);
      if (colours) set.colours.resize(firstVertex);
      set.indices.resize(firstIndex);
      continue;
    }
    previousTriangles = triangles;
    set.levels.push_back(std::move(lod));
  }
  return set;
}

}  // namespace platform
