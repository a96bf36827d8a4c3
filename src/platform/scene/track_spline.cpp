/*
 * Holds a path in the node's local space and converts at the boundary: poses go through the node's
 * transform, while distances use a single averaged scale factor.
 */
#include "platform/scene/track_spline.h"

#include "platform/scene/scene_node.h"

namespace platform {

void TrackSpline::SetPoints(std::vector<Vec3> localPoints, std::vector<float> rollDegrees) {
  // Replaces the whole path, so a reference obtained from Path() must not be kept across this
  // call.
  path_ = std::make_shared<SplinePath>(std::move(localPoints), std::move(rollDegrees));
}

float TrackSpline::Scale() const {
  const Vec3 s = Node().LossyScale();
  // Absolute values keep a mirrored axis from cancelling the others: (2, 2, -2) gives 2.
  return (std::abs(s.x) + std::abs(s.y) + std::abs(s.z)) / 3.0f;
}

float TrackSpline::Length() const { return path_->Length() * Scale(); }

TrackSample TrackSpline::Sample(double percent) const {
  TrackSample local = path_->Sample(percent);
  const SceneNode& n = Node();
  // A top-level node with an identity pose needs no conversion, so the matrix work is skipped.
  if (!n.Parent() && n.LocalPosition() == Vec3(0) && SameRotation(n.LocalRotation(), Identity()) &&
      n.LocalScale() == Vec3(1))
    return local;
  TrackSample world;
  world.position = n.TransformPoint(local.position);
  const Quat r = n.Rotation();
  world.forward = r * local.forward;
  world.up = r * local.up;
  world.rotation = glm::normalize(r * local.rotation);
  return world;
}

TravelResult TrackSpline::Travel(double fromPercent, float distance) const {
  const float scale = Scale();
  // Avoids dividing by zero; the percent stays put and no movement is reported.
  if (scale <= 0.0f) return {fromPercent, 0.0f};
  // With scale 2, a distance of 10 travels 5 along the local path, and the moved length is scaled
  // back to 10.
  TravelResult r = path_->Travel(fromPercent, distance / scale);
  r.moved *= scale;
  return r;
}

double TrackSpline::PercentAtDistance(float worldDistance) const {
  const float scale = Scale();
  return path_->PercentAtDistance(scale > 0 ? worldDistance / scale : 0.0f);
}

float TrackSpline::DistanceAtPercent(double percent) const { return path_->DistanceAtPercent(percent) * Scale(); }

double TrackSpline::ClosestPercent(Vec3 worldPoint) const {
  return path_->ClosestPercent(Node().InverseTransformPoint(worldPoint));
}

}  // namespace platform
