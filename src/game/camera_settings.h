// The numbers the camera is tuned with: where it sits behind the point it
// follows, where it looks, and how fast its follow and scripted moves blend.
// A read-only asset filled by the content loader from
// assets/tuning/camera.json; the camera reads it in its start step.
#pragma once

#include "platform/math/math.h"

namespace game {
namespace Orlenna3D {

class CameraSettings {
 public:
  // ---- following ----
  // Offset from the followed point, in that point's rotated frame (metres).
  platform::Vec3 FollowCamPos() const { return _followCamPosition; }
  // Look point offset from the followed track point: x along the camera's
  // right axis, y along its up axis (metres).
  platform::Vec2 FollowCamShift() const { return _followCamShift; }
  float FollowShiftSpeed() const { return _shiftSpeed; }        // follow progress per second
  float FollowRotationSpeed() const { return _rotationSpeed; }

  // ---- scripted moves ----
  float CinematicShiftSpeed() const { return _cinematicShiftSpeed; }        // position blend per second
  float CinematicRotationSpeed() const { return _cinematicRotationSpeed; }  // rotation blend per second

  // ---- fields (set by the content loader and by tests; read-only in play) ----
  platform::Vec3 _followCamPosition{2, 3, -4};
  platform::Vec2 _followCamShift{1, 0};
  float _shiftSpeed = 10;
  float _rotationSpeed = 30;
  float _cinematicShiftSpeed = 1;
  float _cinematicRotationSpeed = 3;
};

}  // namespace Orlenna3D

using Orlenna3D::CameraSettings;

}  // namespace game
