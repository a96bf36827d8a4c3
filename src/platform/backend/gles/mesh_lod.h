// Coarser copies of a mesh for drawing it far away, by vertex clustering:
// space is cut into a grid of cubes, every vertex moves to the average of
// the vertices in its cube, and the triangles that collapse are dropped.
// Vertices of one cube share that position, so what is left stays closed
// (no cracks), but they keep their own normal direction, uv patch and
// colour, so the sides of a thin part, a texture seam or a painted detail
// still shade as before. The cube is the largest error, so a level whose
// cube is about a pixel where the mesh is drawn looks the same as the full
// mesh there while costing a fraction of its triangles (the props of a level
// are modelled for the close-up and drawn mostly as a few dozen pixels).
// Submeshes keep their own index ranges.
//
// Large meshes (a level's merged scenery or its ground, which reach from
// under the camera to the horizon) are also cut into tiles: each tile has
// its own bounds and its own ranges at every level, so the far part of such
// a mesh can be drawn coarser than the near part, and tiles out of view not
// at all. The grid is the mesh's, not the tile's, so two neighbouring tiles
// at the same level meet exactly.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/bounds.h"
#include "platform/render/mesh.h"

namespace platform {

struct MeshLod {
  float cellM = 0;  // grid cell in the mesh's own units: the level's largest error (0: full detail)
  std::vector<Submesh> submeshes;  // into MeshLodSet::indices, one per submesh of the source
};

// A part of a tiled mesh.
struct MeshTile {
  Bounds bounds;                // of the tile's full-detail triangles, mesh units
  std::vector<MeshLod> levels;  // levels[0] is the tile in full detail, then the coarser ones
};

struct MeshLodSet {
  // Vertices of the levels, which follow the source's own; index values are
  // vertex numbers in that joined list (the source's first).
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<Rgba> colours;  // empty when the source has none
  std::vector<uint32_t> indices;
  std::vector<MeshLod> levels;  // a mesh that is not tiled: its coarser levels, finest first
  std::vector<MeshTile> tiles;  // a tiled mesh: every tile, each with all levels (`levels` stays empty)
};

// Levels of `mesh` with cells doubling from a 256th of its bounds' diagonal,
// each kept only when it has at most three quarters of the triangles of the
// one before; none for a mesh of fewer than `minTriangles` triangles.
MeshLodSet BuildMeshLods(const Mesh& mesh, size_t minTriangles = 256);

// Whether a mesh is large enough to be tiled: many triangles spread over
// tens of metres (meshes are in metres by convention).
struct TilingRule {
  size_t minTriangles = 2048;
  float minExtentM = 40.0f;      // largest side of the bounds
  size_t tileTriangles = 1500;   // tiles are split until they hold about this many
  float minTileExtentM = 12.0f;  // ... or are this small
};
bool ShouldTile(const Mesh& mesh, const TilingRule& rule = {});

// Tiles of `mesh` (split across x and z), with levels whose cells double
// from a 4096th of the mesh's diagonal; levels that do not cut a tenth of
// the triangles of the one before over the whole mesh are left out. Without
// `coarser`, the tiles in full detail alone (a small part of the work: the
// mesh can be culled tile by tile while its levels are being built).
MeshLodSet BuildTiledMeshLods(const Mesh& mesh, const TilingRule& rule = {}, bool coarser = true);

}  // namespace platform
