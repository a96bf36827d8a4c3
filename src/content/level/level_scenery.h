// The roadside models of the levels (trees, bushes, fences, castles,
// clouds...), each built once from primitives into one vertex-coloured mesh
// and shared by every level after that. The level builder merges placed
// copies of them into a few big meshes, so the models here never become
// renderers themselves.
//
// Every model stands with its foot at the origin, faces +z (the side a
// castle or a house shows to the road) and is sized in metres at scale 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/math/math.h"
#include "platform/render/mesh.h"

namespace content {

// How many looks a kind has (at least 1; 1 for an unknown kind).
int SceneryVariantCount(std::string_view kind);
// The model of `kind` in look `variant` (taken modulo the count). An unknown
// kind gives a small grey box, so a new kind in data shows up as a mistake
// on screen instead of crashing.
const platform::Mesh& SceneryMesh(std::string_view kind, int variant);
// The same model, owned: for a renderer that draws it (moving scenery). The
// models are made once and kept for the run.
const std::shared_ptr<const platform::Mesh>& SharedSceneryMesh(std::string_view kind, int variant);

// ---- placement rules per kind ----
struct SceneryPlacement {
  enum class Facing : uint8_t {
    Random,  // natural things: any turn about up
    Road,    // shows its front (+z) to the track
    Along,   // laid along the track (fence panels)
  };
  float heightAboveGroundM = 0;  // clouds and balloons float
  Facing facing = Facing::Random;
  float sinkM = 0.05f;           // pushed into the ground (x scale) so slopes show no gap
  float footprintM = 1.0f;       // radius at scale 1 that must stay off the road
};
SceneryPlacement SceneryPlacementOf(std::string_view kind);

}  // namespace content
