/*
 * Keeps a fraction along a track spline, advances it on each walking frame and poses the node from
 * the spline's sample through Place, which SetPercent and OnStart also use.
 */
#include "dev/sandbox_walker.h"

#include "platform/animation/animator.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/scene/track_spline.h"

namespace game {

void SandboxWalker::SetPercent(double percent) {
  percent_ = percent < 0 ? 0 : (percent > 1 ? 1 : percent);
  Place();
}

void SandboxWalker::OnStart() {
  if (animator) animator->SetBool(runningParameter, walking);
  Place();
}

void SandboxWalker::OnFrame() {
  if (!road) return;
  // Set before the walking test, so clearing walking also clears the animator's bool.
  if (animator) animator->SetBool(runningParameter, walking);
  if (!walking) return;
  platform::TravelResult r = road->Travel(percent_, speedMps * GetTime().deltaTime);
  percent_ = r.percent >= 1.0 ? 0.0 : r.percent;  // round again from the start
  Place();
}

void SandboxWalker::Place() {
  if (!road) return;
  platform::TrackSample s = road->Sample(percent_);
  // With up (0,1,0) and forward (0,0,1) this gives (1,0,0), so a positive offset moves the figure
  // towards +x.
  platform::Vec3 right = glm::normalize(glm::cross(s.up, s.forward));
  Node().SetPositionAndRotation(s.position + right * lateralOffsetM, s.rotation);
}

}  // namespace game
