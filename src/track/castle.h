// The castle at the top of the ladder. When the heroine arrives its gates
// swing open (the camera moves to a mark at the gates and the inside scene
// replaces the outside one); when she reaches the dance point the gates
// swing shut behind her, the road into the castle goes, the camera takes the
// final view and the dancers around her stop dancing, take their mirrored
// places and clap towards her.
//
// The gate leaves turn at DOOR_OPEN_SPEED in full every frame of a swing, so
// a swing ends within one frame's turn of 90 degrees; their closed pose is
// taken at start and put back by every level change.
//
// The level is won when that ballroom moment has been seen: the castle
// reports the victory once the gates have shut behind her and the final view
// has had BALLROOM_HOLD_TIME more, not on her arrival, so the win screen
// never covers the dance. While the gates open, the castle tells her how
// long they still need (GatesOpeningTimeLeft): she times her walk to go
// through them standing open.
#pragma once

#include <optional>
#include <vector>

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/sequence/sequence.h"

namespace platform {
class SceneNode;
}

namespace game {

class LevelSettings;

class Castle : public platform::Component {
 public:
  static constexpr float DOOR_OPEN_SPEED = 45;  // degrees per second of each gate leaf
  static constexpr float DANCE_VIEW_AHEAD = 1.2f;  // metres along world forward of the dance point the final view watches
  static constexpr float BALLROOM_HOLD_TIME = 1;   // seconds of the final view after the gates have shut

  // ---- the heroine's arrival ----
  void OpenGates();   // her climb is over
  void FinalDance();  // she stands at the dance point
  platform::SceneNode* DancePoint() const { return _dancePos.Get(); }
  // Seconds until the opening gates stand open; 0 when they are not opening.
  float GatesOpeningTimeLeft() const;
  // The middle of the gateway (the castle node's position) and the way in (its forward).
  platform::Vec3 GatewayPosition() const;
  platform::Vec3 GatewayDirection() const;

  // ---- level change ----
  void LevelRestart(LevelSettings* ls);

  // ---- state, for tests ----
  bool GatesOpen() const { return _gatesOpen; }
  bool FinalDanceStarted() const { return _finalDance; }
  std::optional<bool> RotatingDoors() const { return _rotateDoors; }  // empty: at rest; true opening; false closing
  float Rotation() const { return _rotation; }                         // 0 closed .. 1 open

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void TurnLeaves(float degrees);  // left +degrees, right -degrees about their own up axes
  platform::Sequence ReportVictoryWhenSeen();

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _innerSpace;
  platform::Ref<platform::SceneNode> _outerSpace;
  platform::Ref<platform::SceneNode> _enterRoadHoster;
  platform::Ref<platform::SceneNode> _gateLeft;
  platform::Ref<platform::SceneNode> _gateRight;
  platform::Ref<platform::SceneNode> _dancePos;
  platform::Ref<platform::SceneNode> _cameraFinalPosition;
  platform::Ref<platform::SceneNode> _inGateCamera;
  std::vector<platform::Ref<platform::SceneNode>> _dancers;

 private:
  bool _gatesOpen = false;
  bool _finalDance = false;
  std::optional<bool> _rotateDoors;
  float _rotation = 0;
  platform::Quat _leftClosed{1, 0, 0, 0};  // local rotations of the shut leaves
  platform::Quat _rightClosed{1, 0, 0, 0};
};

}  // namespace game
