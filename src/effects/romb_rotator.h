// Makes a pickup catch the eye: it spins about its own axes, bobs up and
// down around the height it started at and, when asked, pulses in size.
// Each item starts at a random phase (and turn) so rows of items do not
// move in lockstep.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace game {

class RombRotator : public platform::Component {
 public:
  bool JumpEnabled() const { return _jumpEnabled; }
  bool ScalingEnabled() const { return _scalingEnabled; }
  float StartValue() const { return _startVal; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Vec3 rotation{0, 0, 0};  // degrees per second about the own x, y and z axes
  float jumpHeight = 0.3f;           // metres above and below the start height
  float jumpTime = 0.5f;             // bobbing time scale: one bob down and up every 4 x jumpTime s (0 = none)
  float _scaleMin = 1;
  float _scaleMax = 1.5f;
  float _scaleTime = 1;  // time scale of the pulse (0 = no pulse)
  bool _startRandomRotation = true;
  bool _jumpEnabled = true;
  bool _scalingEnabled = false;
  bool gamePaused = false;  // while true nothing moves; no code sets it

  float savedHeight = 0;  // world y at set-up, metres

 private:
  float _startVal = 0;  // random phase 0..1
};

}  // namespace game
