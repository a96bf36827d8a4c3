// Geometry checks shared by the mesh tests: each returns a count of
// offending elements (0 = good) or a measured quantity, so a failing test
// prints how bad it is rather than just "false".
#pragma once

#include <functional>

#include "platform/render/mesh.h"

namespace platform::test {

// Normals whose length is off 1 by more than 1e-4.
int NonUnitNormals(const Mesh& mesh);
// Non-degenerate triangles whose winding (mesh.h convention) disagrees with
// the normals stored at their corners.
int MisWoundTriangles(const Mesh& mesh);
// Triangles whose corner normals, summed as n . (corner - centre(corner)),
// point inwards; `centre` gives the interior point a corner should face away from.
int InwardFaces(const Mesh& mesh, const std::function<Vec3(Vec3)>& centre);
// Volume enclosed by the triangles by the divergence theorem: the true
// volume for a closed surface facing out, negative if it faces in.
double EnclosedVolume(const Mesh& mesh);
// Directed edges (by position, 0.1 mm grid) without a twin running the
// other way: 0 for a closed, consistently wound surface.
int UnmatchedEdges(const Mesh& mesh);
// uvs outside [0, 1] (with a hair of tolerance).
int UvsOutsideUnitSquare(const Mesh& mesh);

}  // namespace platform::test
