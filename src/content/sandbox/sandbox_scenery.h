// The sandbox's landscape as meshes: the road's control points, a ground
// that rolls into hills away from the road but lies flat under it, and the
// merged scenery (trees, bushes, flowers, rocks, gates, a castle, clouds).
// Each Make* returns one mesh coloured by vertex colours, so a whole kind of
// scenery is one draw call with one shared material.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace platform {
class Random;
class SplinePath;
}  // namespace platform

namespace content::sandbox {

// ---- the road ----
// Control points in metres: from the origin roughly along +z, swinging
// sideways and over low hills.
std::vector<platform::Vec3> RoadPoints();
inline constexpr float ROAD_WIDTH_M = 6.0f;
inline constexpr float KERB_WIDTH_M = 0.45f;

// ---- the ground ----
// Heights around a road: flat just under it (so nothing pokes through the
// surface), blending out into rolling hills that rise the further they are,
// with a big hill for the castle past the road's end.
class Terrain {
 public:
  explicit Terrain(const platform::SplinePath& road);

  float Height(float x, float z) const;
  // Horizontal distance to the road's centre line, and the road's height there.
  float RoadDistance(float x, float z, float* roadHeight = nullptr) const;
  platform::Vec3 CastleSite() const { return castle_; }  // on the ground

  static constexpr float FLAT_HALF_WIDTH_M = 6.5f;  // flat this far from the centre line
  static constexpr float BLEND_M = 16.0f;           // then blending into hills over this

 private:
  float Hills(float x, float z) const;

  std::vector<platform::Vec3> samples_;  // the centre line every metre
  platform::Vec3 castle_{0.0f};
};

// ---- meshes ----
platform::Mesh MakeGround(const Terrain& terrain);
// Road surface with kerbs and a centre line, on a sandy verge.
platform::Mesh MakeRoadMesh(const platform::SplinePath& road);
platform::Mesh MakeGates(const platform::SplinePath& road);
platform::Mesh MakeTrees(const Terrain& terrain, const platform::SplinePath& road, platform::Random& random);
platform::Mesh MakeFlowers(const Terrain& terrain, const platform::SplinePath& road, platform::Random& random);
platform::Mesh MakeCastle();  // at the origin, front facing -z; place it at Terrain::CastleSite
platform::Mesh MakeClouds(platform::Random& random);

}  // namespace content::sandbox
