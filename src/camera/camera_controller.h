// Moves the game's one camera. During the run the rig rides along the track
// behind the heroine's path point and follows her sideways shift with a
// smoothed lag (it follows the path, not her swaying body); for the scripted
// moments of the rooms and finales it blends to other views: fixed to her,
// riding with a moving object (the coach), a timed move to a pose, a turn to
// look at a point, a move that keeps looking at a moving object. One mode
// value, ViewMode, selects what the per-frame step does.
//
// The controller sits on the rig node and places and turns it; the camera
// proper is a child node (`_cam`) whose field of view and pull-back are
// fitted to the screen's shape (portrait phone or landscape window).
#pragma once

#include <cstdint>

#include "game/camera_settings.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/scene/scene_node.h"

namespace platform {
class Camera;
}

namespace game {

class GameManager;
class LevelSettings;
class PlayerController;

class CameraController : public platform::Component {
 public:
  // Set-up after the level manager's and the heroine's (it reads the road
  // width and registers with her); its frame step after hers.
  static constexpr int ExecutionOrder = -50;

  enum class ViewMode : uint8_t {
    Await = 0,             // holds its pose
    FollowPath = 1,        // rigidly on the path view
    FollowChar = 2,        // rigidly on the heroine view
    FollowTarget = 3,      // rigidly on the follow view of _target
    SwitchPathToChar = 4,  // one-second blend path -> heroine, then FollowChar
    ReturnToPath = 5,      // eased blend back to the path view, then FollowPath
    Interpolation = 6,     // timed blend to a pose or the follow view, then Await or FollowTarget
    LookAt = 7,            // nothing (the LookAt operation uses Interpolation)
    MoveAndLook = 8,       // timed move while looking at _target, then Await
    TESTMODE = 9,          // holds its pose
  };

  // ---- start and follow ----
  // Camera shift snapped to the centre line, FollowPath, placed at once.
  void ToStartPosition();
  // Starts a new shift blend from the current camera shift to `endShift`
  // (shift units); the heroine calls it every frame of her run.
  void ApplyShift(float endShift);
  void GameStarted();                      // FollowPath
  void LevelChanged(LevelSettings* ls);    // road width of the new level; placed at once

  // ---- scripted views ----
  void SwitchFromPathToChar();
  void SwitchBackToPath();
  // Placed at once behind t (FollowPath): the test jump to the track end.
  void SYSTEM_Teleport(platform::SceneNode* t);
  // Moves to `position` and turns to look along `lookDirection`.
  void MoveTo(platform::Vec3 position, platform::Vec3 lookDirection);
  void MoveTo(platform::Vec3 position, platform::Vec3 lookDirection, float speed);
  void MoveTo(platform::SceneNode* t);
  void MoveTo(platform::SceneNode* t, float speed);
  // Moves to `position` and turns to look at the point `lookPoint`.
  void MoveAndLook(platform::Vec3 position, platform::Vec3 lookPoint);
  void MoveAndLook(platform::Vec3 position, platform::Vec3 lookPoint, float speed);
  // Moves to `position` while always looking at `target`, then holds.
  void MoveAndLook(platform::Vec3 position, platform::SceneNode* target, float speed);
  // Turns in place to look at `lookPoint`; never moves.
  void LookAt(platform::Vec3 lookPoint, float rotationSpeedMultiplier);
  // Blends to the view `lookDir` (in t's local space) looking at t's position
  // plus `i_lookPointCorrection`, then rides with t.
  void Follow(platform::SceneNode* t, platform::Vec3 lookDir, platform::Vec3 i_lookPointCorrection, float speed);

  // ---- properties ----
  platform::Camera* Camera() const { return _cam.Get(); }
  ViewMode Mode() const { return _viewMode; }
  float CurrentShift() const { return _currentShift; }  // shift units
  float RoadWidth() const { return _roadWidth; }        // metres
  float PositionBlend() const { return _lerpPosVal; }
  float RotationBlend() const { return _lerpRotVal; }
  // Fits `_cam` to a screen of this size now (set-up and window resizes do it
  // by themselves).
  void FitToScreen(int widthPx, int heightPx);

 protected:
  void OnStart() override;       // set-up: registration, tuning, screen fit
  void OnAfterFrame() override;  // the per-frame step
  void OnDestroy() override;     // off the partners' event lists

 private:
  struct View {
    platform::Vec3 position{0, 0, 0};
    platform::Vec3 lookPoint{0, 0, 0};
  };

  void Step(float dt);
  View PathView(float dt);
  View CharView() const;
  View FollowView() const;
  const CameraSettings& Settings() const;
  void Place(const View& view);  // position, then look at the look point
  void EndTimedBlend(ViewMode next);
  void RefitIfScreenChanged();

 public:
  // ---- scene data ----
  platform::Ref<platform::Camera> _cam;  // child of the rig

 private:
  bool _interpolateLookToPoint = true;
  float _lerpPosVal = 0;
  float _lerpRotVal = 0;
  float _specialRotationMultiplier = 1;
  float _specialRepositionMultiplier = 1;
  float _prevShift = 0;
  float _progress = 0;
  float _endShift = 0;
  float _currentShift = 0;
  float _roadWidth = 1;  // metres
  ViewMode _viewMode = ViewMode::Await;
  ViewMode _interpolationNextStep = ViewMode::Await;
  platform::Ref<GameManager> _gameManager;
  platform::Ref<PlayerController> _playerController;
  platform::Ref<platform::SceneNode> _target;
  platform::Vec3 _targetPos{0, 0, 0};
  platform::Vec3 _lookPoint{0, 0, 0};
  platform::Vec3 _savedLookDir{0, 0, 0};
  platform::Vec3 _lookPointCorrection{0, 0, 0};
  const CameraSettings* _cameraSettings = nullptr;  // the game manager's; defaults when there is none
  int _fittedWidth = 0;   // screen pixels the camera was last fitted to
  int _fittedHeight = 0;
};

}  // namespace game
