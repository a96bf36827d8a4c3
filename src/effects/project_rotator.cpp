/*
 * Fixes two end rotations at the start and blends between them by the scene clock, so no error
 * builds up over frames.
 */
#include "effects/project_rotator.h"

#include "platform/scene/time.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"

namespace game {

void ProjectRotator::OnStart() {
  _startVal = GetScene().GetRandom().Value();
  const platform::Quat placed = Node().Rotation();
  const platform::Vec3 right = Node().Right();
  _rotationA = platform::AngleAxis(_angle, right) * placed;
  _rotationB = platform::AngleAxis(-_angle, right) * placed;
  // OnFrame divides by _time, so it must not be zero.
  if (_time < 1) _time = 1;
}

void ProjectRotator::OnFrame() {
  const float t = static_cast<float>(GetTime().time);
  // With _time 25 and _startVal 0.2, t = 10 gives a blend of 0.4 + 0.2 = 0.6.
  Node().SetRotation(platform::Nlerp(_rotationA, _rotationB, platform::PingPong(t / _time + _startVal, 1)));
}

}  // namespace game
