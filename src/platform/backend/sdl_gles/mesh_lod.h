// Coarser copies of a mesh for drawing it far away, by vertex clustering:
// every vertex moves to the average of the vertices sharing its grid cell
// (and its rough normal direction, uv patch and colour, so the sides of a
// thin part, a texture seam or a painted detail are not merged), and the
// triangles that collapse are dropped. The grid cell is the largest error,
// so a level whose cell is about a pixel where the mesh is drawn looks the
// same as the full mesh there while costing a fraction of its triangles
// (the props of a level are modelled for the close-up and drawn mostly as
// a few dozen pixels). Submeshes keep their own index ranges.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace platform {

struct MeshLod {
  float cellM = 0;  // grid cell in the mesh's own units: the level's largest error
  std::vector<Submesh> submeshes;  // into `indices`, one per submesh of the source
};

struct MeshLodSet {
  // Vertices and indices of every level, after the source's own; index
  // values count from the first of these vertices.
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<Rgba> colours;  // empty when the source has none
  std::vector<uint32_t> indices;
  std::vector<MeshLod> levels;  // finest first
};

// Levels of `mesh` with cells doubling from a 64th of its bounds' diagonal,
// each kept only when it has at most three quarters of the triangles of the
// one before; none for a mesh of fewer than `minTriangles` triangles.
MeshLodSet BuildMeshLods(const Mesh& mesh, size_t minTriangles = 256);

}  // namespace platform
