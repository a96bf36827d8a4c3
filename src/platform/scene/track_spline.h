// The spline path component that the heroine and the coach follow. Control
// points are in the node's local space; samples come back in world space, so
// a track can be moved with its level. Percent is a double 0..1 of the
// arc length: equal distances are equal percent steps.
#pragma once

#include <memory>
#include <vector>

#include "platform/math/spline_path.h"
#include "platform/scene/component.h"

namespace platform {

class TrackSpline : public Component {
 public:
  // ---- authoring ----
  void SetPoints(std::vector<Vec3> localPoints, std::vector<float> rollDegrees = {});
  const SplinePath& Path() const { return *path_; }
  float Length() const;  // world metres (the node's scale is taken as uniform)

  // ---- the two operations the game uses ----
  TrackSample Sample(double percent) const;
  // New percent (never past 1, exactly 1 when the distance runs past the end)
  // and the distance actually moved, in world metres.
  TravelResult Travel(double fromPercent, float distance) const;

  // ---- helpers for placing things and for bots ----
  double PercentAtDistance(float worldDistance) const;
  float DistanceAtPercent(double percent) const;
  double ClosestPercent(Vec3 worldPoint) const;

 private:
  float Scale() const;
  std::shared_ptr<const SplinePath> path_ = std::make_shared<SplinePath>();
};

}  // namespace platform
