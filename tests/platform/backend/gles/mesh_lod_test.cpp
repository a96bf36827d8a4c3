// Coarser levels of a mesh and the tiles of a large one, on the CPU: levels
// get cheaper, stay within their cell of the source, stay closed where the
// source is, and a tiled mesh's tiles share every triangle out once and
// meet exactly at every level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "platform/backend/gles/mesh_lod.h"
#include "platform/render/mesh_builder.h"
#include "platform/render/mesh_gen.h"

namespace platform {
namespace {

// Edges (by the positions of their ends, either direction, zero-length ones
// aside) used by an odd number of the triangles in `ranges`: 0 for a closed
// surface.
int OpenEdges(const MeshLodSet& set, const Mesh& source, const std::vector<Submesh>& ranges) {
  auto position = [&](uint32_t v) {
    const size_t own = source.VertexCount();
    const Vec3 p = v < own ? source.Positions()[v] : set.positions[v - own];
    return std::make_tuple(p.x, p.y, p.z);
  };
  std::map<std::pair<std::tuple<float, float, float>, std::tuple<float, float, float>>, int> uses;
  for (const Submesh& r : ranges)
    for (uint32_t t = r.indexStart; t < r.indexStart + r.indexCount; t += 3)
      for (int k = 0; k < 3; ++k) {
        auto a = position(set.indices[t + k]), b = position(set.indices[t + (k + 1) % 3]);
        if (a == b) continue;  // a sphere's pole triangles have one
        ++uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)];
      }
  int open = 0;
  for (const auto& [edge, n] : uses) open += n % 2;
  return open;
}

size_t Triangles(const std::vector<Submesh>& ranges) {
  size_t n = 0;
  for (const Submesh& r : ranges) n += r.indexCount / 3;
  return n;
}

TEST(MeshLodTest, LevelsGetCheaperStayNearTheSourceAndStayClosed) {
  const Mesh sphere = MakeSphere(1.0f, 96, 64);
  const MeshLodSet set = BuildMeshLods(sphere);
  ASSERT_GE(set.levels.size(), 3u);
  size_t previous = sphere.TriangleCount();
  for (const MeshLod& level : set.levels) {
    const size_t triangles = Triangles(level.submeshes);
    EXPECT_LE(triangles * 4, previous * 3) << "each level cuts at least a quarter, cell " << level.cellM;
    previous = triangles;
    EXPECT_EQ(OpenEdges(set, sphere, level.submeshes), 0) << "no cracks at cell " << level.cellM;
  }
  // The coarsest level's vertices lie within about a cell of the surface.
  const MeshLod& coarsest = set.levels.back();
  float worst = 0;
  for (const Submesh& r : coarsest.submeshes)
    for (uint32_t t = r.indexStart; t < r.indexStart + r.indexCount; ++t) {
      const uint32_t v = set.indices[t];
      const Vec3 p = v < sphere.VertexCount() ? sphere.Positions()[v] : set.positions[v - sphere.VertexCount()];
      worst = std::max(worst, std::abs(glm::length(p) - 1.0f));
    }
  EXPECT_LE(worst, coarsest.cellM * 1.8f);
}

TEST(MeshLodTest, SmallMeshesGetNoLevels) {
  EXPECT_TRUE(BuildMeshLods(MakeBox(Vec3(1.0f))).levels.empty());
  EXPECT_FALSE(ShouldTile(MakeSphere(1.0f, 96, 64))) << "many triangles but small";
}

TEST(MeshLodTest, ALargeMeshIsTiledAndItsTilesMeetAtEveryLevel) {
  // Props scattered over a field 200 m long, merged into one closed mesh.
  MeshBuilder field;
  for (int i = 0; i < 40; ++i)
    field.Append(MakeSphere(0.8f, 24, 16), glm::translate(Mat4(1.0f), Vec3((i % 5) * 9.0f, 0.5f, (i / 5) * 25.0f)));
  const Mesh mesh = field.Build("field");
  ASSERT_TRUE(ShouldTile(mesh));
  const MeshLodSet set = BuildTiledMeshLods(mesh);
  ASSERT_GE(set.tiles.size(), 4u);
  EXPECT_TRUE(set.levels.empty());

  const size_t levels = set.tiles[0].levels.size();
  ASSERT_GE(levels, 3u) << "full detail and at least two coarser levels";
  size_t fullTriangles = 0;
  for (const MeshTile& tile : set.tiles) {
    ASSERT_EQ(tile.levels.size(), levels);
    EXPECT_EQ(tile.levels[0].cellM, 0.0f);
    fullTriangles += Triangles(tile.levels[0].submeshes);
    EXPECT_LT(tile.bounds.Size().z, mesh.LocalBounds().Size().z * 0.6f) << "a tile is a part of the field";
  }
  EXPECT_EQ(fullTriangles, mesh.TriangleCount()) << "every triangle in exactly one tile";
  // (Level 0 is the source's own triangles, whose seams differ in the last
  // bit; the coarser levels share one position per cell.)
  for (size_t l = 1; l < levels; ++l) {
    std::vector<Submesh> all;
    for (const MeshTile& tile : set.tiles) {
      EXPECT_EQ(tile.levels[l].cellM, set.tiles[0].levels[l].cellM) << "one grid for every tile";
      all.insert(all.end(), tile.levels[l].submeshes.begin(), tile.levels[l].submeshes.end());
    }
    EXPECT_EQ(OpenEdges(set, mesh, all), 0) << "level " << l << " is closed over all tiles";
  }
}

}  // namespace
}  // namespace platform
