// The sandbox's chase camera: sits behind and above a target that moves
// along the road and looks a little ahead of it. It eases towards where it
// should be instead of snapping, so bends and hills swing the view softly,
// and it snaps when the target jumps (the walker starting a new lap).
// It runs after animation (after-frame), when the target has moved.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class SceneNode;
}

namespace game {

// Where the camera wants to be for a target at `targetPosition` facing
// `targetForward` (unit), and the point it looks at. Pure, for tests.
struct ChasePose {
  platform::Vec3 position;
  platform::Vec3 lookAt;
};
ChasePose ChasePoseFor(platform::Vec3 targetPosition, platform::Vec3 targetForward, float distanceM, float heightM,
                       float lookAheadM, float lookHeightM);

class SandboxFollowCamera : public platform::Component {
 public:
  // Puts the camera at its wanted pose at once.
  void Snap();

 protected:
  void OnStart() override;
  void OnAfterFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> target;
  float distanceM = 7.5f;     // behind the target, along its forward
  float heightM = 5.0f;       // above its feet
  float lookAheadM = 9.0f;    // the view aims this far ahead of it...
  float lookHeightM = 0.4f;   // ...at this height
  float followRate = 3.0f;    // per second: the share of the gap closed is 1 - e^(-rate t)
  float snapDistanceM = 20.0f;  // a target jump longer than this is followed at once

 private:
  platform::Vec3 lookAt_{0.0f};
  bool placed_ = false;
};

}  // namespace game
