// A slow rocking about the object's own right axis: the object swings
// between _angle degrees either side of how it was placed, one way and back
// every 2 x _time seconds, from a random phase.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"

namespace game {

class ProjectRotator : public platform::Component {
 public:
  platform::Quat RotationA() const { return _rotationA; }
  platform::Quat RotationB() const { return _rotationB; }
  float StartValue() const { return _startVal; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  float _angle = 45;  // degrees each side
  float _time = 25;   // seconds per half swing; at least 1

 private:
  float _startVal = 0;  // random phase 0..1
  platform::Quat _rotationA{1, 0, 0, 0};
  platform::Quat _rotationB{1, 0, 0, 0};
};

}  // namespace game
