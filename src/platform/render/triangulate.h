// Flat 2D shapes and their triangulation, for extruded props (stars, hearts,
// arches, letters, signs with holes). Ear clipping, with each hole joined to
// the outline by a bridge first; O(n^2) in the point count, which is fine
// for outlines of a few hundred points made once when a level loads.
// Coordinates: x right, y up; counter-clockwise means positive signed area.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace platform {

struct Shape2D {
  std::vector<Vec2> outer;               // either orientation
  std::vector<std::vector<Vec2>> holes;  // each inside `outer`, not touching each other

  Shape2D() = default;
  Shape2D(std::vector<Vec2> outline, std::vector<std::vector<Vec2>> holeList = {})  // NOLINT: implicit on purpose
      : outer(std::move(outline)), holes(std::move(holeList)) {}
  size_t PointCount() const;  // outer plus every hole
};

// ---- measuring ----
float SignedArea(const std::vector<Vec2>& ring);  // > 0 when counter-clockwise
float ShapeArea(const Shape2D& shape);            // |outer| minus |holes|
float RingPerimeter(const std::vector<Vec2>& ring);  // closed: includes last-to-first

// ---- triangulation ----
// Appends triangles (index triples, counter-clockwise) to `triangles`.
// Indices refer to the points of the shape laid end to end: outer first,
// then holes[0], holes[1], ... as given (whatever their orientation).
// Repeated consecutive points and collinear runs are tolerated. Returns
// false when the outline is self-intersecting or otherwise broken and only
// part of it could be covered; what was covered is still appended.
bool Triangulate(const Shape2D& shape, std::vector<uint32_t>& triangles);

}  // namespace platform
