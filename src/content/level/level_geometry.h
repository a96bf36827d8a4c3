// The drawable part of a level, worked out once from its data and shared by
// every instance of its template: the road as one mesh, the ground as one
// height field that rises to meet the road, and the still scenery merged
// into a few vertex-coloured meshes (pieces along the track, then the far
// one). The GL mesh cache cuts a large mesh into tiles that are culled and
// take their detail level one by one, so each is one draw where it is in
// view. Everything is in the level root's space.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/level/level_data.h"
#include "platform/math/math.h"
#include "platform/math/spline_path.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace content {

struct LevelMeshPiece {
  std::string name;
  std::shared_ptr<const platform::Mesh> mesh;
  std::shared_ptr<platform::Material> material;
};

// Where one path blocker goes: the middle of its stretch of track.
struct BlockerPlacement {
  platform::Vec3 position{0};  // on the track curve, level space
  platform::Quat rotation{1, 0, 0, 0};
  platform::Vec3 size{1};      // trigger box: across, up, along the track (metres)
};

// Where one track feature goes, level space. Items and clouds stand on the
// road surface at their shift (the heroine's feet pass there); decorations
// and water on the ground or over the road.
struct FeaturePlacement {
  platform::Vec3 position{0};
  platform::Quat rotation{1, 0, 0, 0};
};

// A scenery copy with a motion: its own node and renderer with the kind's
// shared mesh, instead of a part of the merged still scenery.
struct MovingSceneryPlacement {
  std::string kind;
  int variant = 0;
  std::string motion;  // as in SceneryData
  FeaturePlacement place;
  float scale = 1;
  platform::Rgba tint{1, 1, 1, 1};
};

struct LevelGeometry {
  std::vector<LevelMeshPiece> road;     // the whole road, one mesh
  std::vector<LevelMeshPiece> ground;   // height field and the far plane
  std::vector<LevelMeshPiece> scenery;  // near pieces along the track, then the far one
  std::vector<BlockerPlacement> blockers;  // one per LevelData::blockers entry, same order
  std::vector<FeaturePlacement> items;        // one per LevelData::items entry, same order
  std::vector<FeaturePlacement> clouds;       // ... clouds
  std::vector<FeaturePlacement> decorations;  // ... decorations
  std::vector<FeaturePlacement> water;        // ... water (the surface's centre)
  std::vector<MovingSceneryPlacement> movingScenery;
  std::shared_ptr<platform::Material> propsMaterial;  // the one material of the scenery meshes
  float trackLengthM = 0;
  int propCount = 0;       // placed scenery copies (after dropping those that would sit on the road)
  int droppedProps = 0;    // ... and the dropped ones
};

// How the heroine answers a path blocker, from the game's tuning: a
// blocker's hedge begins where she, taken at the centre line, has slid clear
// of it. A speed of 0 (no tuning at hand) starts the hedge with the blocker.
struct SteeringFeel {
  float playerSpeed = 0;  // metres per second along the track
  float shiftSpeed = 0;   // the slide's square term
  float shiftRate = 0;    // the slide's linear term, per second
};

// Road, ground and scenery of `level`. Pure: the same data, seed and feel
// give the same meshes on every run.
std::shared_ptr<const LevelGeometry> MakeLevelGeometry(const LevelData& level, const SteeringFeel& feel = {});

// ---- exposed for tests ----
// Height of the ground (level space) at a point: just under the road near
// the track, easing down to gently rolling fields further out.
class GroundShape {
 public:
  GroundShape(const platform::SplinePath& roadSurface, float roadHalfWidthM);
  float HeightAt(platform::Vec2 xz) const;
  // Horizontal distance to the road's centre line and the road surface
  // height at the nearest point of it.
  void Nearest(platform::Vec2 xz, float& distanceM, float& roadY) const;
  float LowestY() const { return lowestY_; }

 private:
  std::vector<platform::Vec3> line_;  // road surface centre, sampled every few metres
  float halfWidth_;
  float lowestY_ = 0;
};

}  // namespace content
