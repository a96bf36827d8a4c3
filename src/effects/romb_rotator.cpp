/*
 * Adds up the spin frame by frame, but works out the bob height and the pulse scale afresh from
 * the scene clock plus one random phase they share.
 */
#include "effects/romb_rotator.h"

#include "platform/scene/time.h"
#include "platform/math/random.h"
#include "platform/scene/scene.h"

namespace game {

void RombRotator::OnStart() {
  platform::Random& random = GetScene().GetRandom();
  savedHeight = Node().Position().y;
  _startVal = random.Value();
  if (_startRandomRotation) Node().Rotate(platform::axis::Up, random.Value() * 360, platform::Space::Self);
  // OnFrame divides by these two times, so a zero switches its motion off here.
  if (_jumpEnabled && jumpTime == 0) _jumpEnabled = false;
  if (_scalingEnabled && _scaleTime == 0) _scalingEnabled = false;
}

void RombRotator::OnFrame() {
  if (gamePaused) return;
  const platform::Time& time = GetTime();
  const float t = static_cast<float>(time.time);
  Node().Rotate(rotation * time.deltaTime, platform::Space::Self);
  if (_jumpEnabled) {
    platform::Vec3 p = Node().Position();
    // PingPong less 1 swings between -1 and 1. With phase 0, jumpTime 0.5 and jumpHeight 0.3, t =
    // 0.25 gives (0.5 - 1) * 0.3, or 0.15 below savedHeight.
    p.y = savedHeight + (platform::PingPong(t / jumpTime + _startVal, 2) - 1) * jumpHeight;
    Node().SetPosition(p);
  }
  if (_scalingEnabled) {
    const float s = _scaleMin + platform::PingPong(_startVal + t / _scaleTime, 1) * (_scaleMax - _scaleMin);
    Node().SetLocalScale({s, s, s});
  }
}

}  // namespace game
