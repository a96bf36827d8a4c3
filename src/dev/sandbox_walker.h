// Walks the sandbox figure along the road at a steady pace and starts again
// from the beginning when the road ends, so the test bed can run for as
// long as anyone watches. It keeps the figure's animator in its run state
// while it moves.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Animator;
class TrackSpline;
}  // namespace platform

namespace game {

class SandboxWalker : public platform::Component {
 public:
  // ---- state ----
  double Percent() const { return percent_; }  // 0..1 along the road
  void SetPercent(double percent);             // places the figure there now

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::TrackSpline> road;
  platform::Ref<platform::Animator> animator;  // may be empty (a figure without one)
  std::string runningParameter = "running";    // bool set while walking
  float speedMps = 3.2f;
  float lateralOffsetM = 0.0f;  // right of the centre line
  bool walking = true;

 private:
  void Place();

  double percent_ = 0.0;
};

}  // namespace game
