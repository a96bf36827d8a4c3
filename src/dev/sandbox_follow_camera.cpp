/*
 * Computes a pose behind and above the target and eases the node towards it after each frame.
 * Position and look-at point are eased separately, and the node is turned last, from where it then
 * stands.
 */
#include "dev/sandbox_follow_camera.h"

#include <cmath>

#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"

namespace game {

using platform::Vec3;

ChasePose ChasePoseFor(Vec3 targetPosition, Vec3 targetForward, float distanceM, float heightM, float lookAheadM,
                       float lookHeightM) {
  // Level the forward so a slope tips neither the camera into the road nor the view into the sky.
  Vec3 flat = platform::SafeNormalize({targetForward.x, 0.0f, targetForward.z});
  ChasePose pose;
  pose.position = targetPosition - flat * distanceM + platform::axis::Up * heightM;
  pose.lookAt = targetPosition + flat * lookAheadM + platform::axis::Up * lookHeightM;
  return pose;
}

void SandboxFollowCamera::Snap() {
  if (!target) return;
  ChasePose want = ChasePoseFor(target->Position(), target->Forward(), distanceM, heightM, lookAheadM, lookHeightM);
  lookAt_ = want.lookAt;
  Node().SetPosition(want.position);
  Node().LookAt(lookAt_);
  placed_ = true;
}

void SandboxFollowCamera::OnStart() { Snap(); }

void SandboxFollowCamera::OnAfterFrame() {
  if (!target) return;
  ChasePose want = ChasePoseFor(target->Position(), target->Forward(), distanceM, heightM, lookAheadM, lookHeightM);
  // Also covers a target that was not yet set in OnStart: placed_ is still false, so the first
  // frame with one snaps.
  if (!placed_ || glm::length(want.lookAt - lookAt_) > snapDistanceM) {
    Snap();
    return;
  }
  // The exponential keeps the easing independent of frame rate: at rate 3, one 1/60 s frame closes
  // about 4.9% of the gap, as do two of 1/120 s.
  float t = 1.0f - std::exp(-followRate * GetTime().deltaTime);
  Node().SetPosition(platform::Lerp(Node().Position(), want.position, t));
  lookAt_ = platform::Lerp(lookAt_, want.lookAt, t);
  Node().LookAt(lookAt_);
}

}  // namespace game
