/*
 * Moves the camera rig as a state machine: most public calls choose a view mode and set its
 * targets and blend progress, and Step, run from OnAfterFrame, turns that state into a pose. Path
 * and heroine views are recomputed from her drawn pose at each step, while scripted moves ease
 * towards stored targets and end in Await, which holds the pose until another call changes the
 * mode. The rig node carries the view; its child camera carries only the screen fit, so the two
 * never overwrite each other. OnStart must find the game manager and heroine before path views can
 * work.
 */
#include "camera/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "camera/camera_math.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

namespace game {

namespace {
constexpr std::string_view kTag = "camera";
}  // namespace

// ---- start and follow ----

void CameraController::ToStartPosition() {
  // With all three shifts at zero no sideways blend is left over from the last run. The direct
  // Step places the rig now instead of at the next OnAfterFrame, unless a hit stop or a missing
  // heroine holds it.
  _prevShift = 0;
  _endShift = 0;
  _currentShift = 0;
  _viewMode = ViewMode::FollowPath;
  Step(GetTime().deltaTime);
}

void CameraController::ApplyShift(float endShift) {
  // Starts from the blended value, not the old goal, so a change of lane in mid-blend continues
  // from where the view is instead of jumping.
  _prevShift = _currentShift;
  _endShift = endShift;
  _progress = 0;
}

// Cuts to the path view without a blend, whatever scripted view was running.
void CameraController::GameStarted() { _viewMode = ViewMode::FollowPath; }

void CameraController::LevelChanged(LevelSettings* ls) {
  // A null level keeps the last road width.
  if (ls) _roadWidth = ls->RoadWidth();
  Step(GetTime().deltaTime);
}

// ---- scripted views ----

void CameraController::SwitchFromPathToChar() {
  // Step blends for one second from here, then hands over to FollowChar.
  _viewMode = ViewMode::SwitchPathToChar;
  _lerpPosVal = 0;
  _lerpRotVal = 0;
}

void CameraController::SwitchBackToPath() {
  _viewMode = ViewMode::ReturnToPath;
  // The rotation progress needs no reset: the ReturnToPath step overwrites it with the position's.
  _lerpPosVal = 0;
}

void CameraController::SYSTEM_Teleport(platform::SceneNode* t) {
  // Set before the null check, so even a call without a node returns the camera to the path. The
  // pose below uses the node's own axes, as the rig's may still point anywhere.
  _viewMode = ViewMode::FollowPath;
  if (!t) return;
  const CameraSettings& cs = Settings();
  const platform::Quat r = t->Rotation();
  const platform::Vec3 p = t->Position();
  Node().SetPosition(p + r * cs.FollowCamPos());
  Node().LookAt(p + t->Up() * cs.FollowCamShift().y + t->Right() * cs.FollowCamShift().x);
}

void CameraController::MoveTo(platform::Vec3 position, platform::Vec3 lookDirection) {
  MoveTo(position, lookDirection, 1);
}

void CameraController::MoveTo(platform::Vec3 position, platform::Vec3 lookDirection, float speed) {
  _targetPos = position;
  // Holds a direction here, not a point; the false flag below tells Step to read it that way.
  _lookPoint = lookDirection;
  _specialRepositionMultiplier = speed;
  _specialRotationMultiplier = speed;
  _lerpPosVal = 0;
  _lerpRotVal = 0;
  _viewMode = ViewMode::Interpolation;
  _interpolateLookToPoint = false;
}

void CameraController::MoveTo(platform::SceneNode* t) { MoveTo(t, 1); }

void CameraController::MoveTo(platform::SceneNode* t, float speed) {
  if (!t) return;
  // Position and heading are read once, so the camera does not follow the node if it moves later.
  MoveTo(t->Position(), t->Forward(), speed);
}

void CameraController::MoveAndLook(platform::Vec3 position, platform::Vec3 lookPoint) {
  MoveAndLook(position, lookPoint, 1);
}

void CameraController::MoveAndLook(platform::Vec3 position, platform::Vec3 lookPoint, float speed) {
  _targetPos = position;
  _lookPoint = lookPoint;
  _lerpPosVal = 0;
  _lerpRotVal = 0;
  _specialRepositionMultiplier = speed;
  _specialRotationMultiplier = speed;
  _interpolateLookToPoint = true;
  _viewMode = ViewMode::Interpolation;
}

void CameraController::MoveAndLook(platform::Vec3 position, platform::SceneNode* target, float speed) {
  if (!target) {
    platform::Log::Warning(kTag, "MoveAndLook without a target to look at: ignored");
    return;
  }
  // Unlike the overload with a fixed point, this keeps the node and aims at its drawn position
  // every step.
  _target = target;
  _targetPos = position;
  _specialRepositionMultiplier = speed;
  _specialRotationMultiplier = 1;
  _lerpPosVal = 0;
  _lerpRotVal = 0;
  _viewMode = ViewMode::MoveAndLook;
}

void CameraController::LookAt(platform::Vec3 lookPoint, float rotationSpeedMultiplier) {
  _targetPos = Node().Position();
  _lookPoint = lookPoint;
  _interpolateLookToPoint = true;
  _specialRotationMultiplier = rotationSpeedMultiplier;
  _specialRepositionMultiplier = 1;
  // Interpolation ends when both progress values reach 1, so a finished position leaves the turn
  // alone to decide the end, and pins the rig to where it stood.
  _lerpPosVal = 1;  // no move: only the turn runs
  _lerpRotVal = 0;
  _viewMode = ViewMode::Interpolation;
}

void CameraController::Follow(platform::SceneNode* t, platform::Vec3 lookDir, platform::Vec3 i_lookPointCorrection,
                              float speed) {
  if (!t) {
    platform::Log::Warning(kTag, "Follow without a target to ride with: ignored");
    return;
  }
  _viewMode = ViewMode::Interpolation;
  _interpolationNextStep = ViewMode::FollowTarget;
  _target = t;
  // Despite the name this is an offset in the target's local space: it gives the rig's position,
  // not its heading.
  _savedLookDir = lookDir;
  _interpolateLookToPoint = true;
  _targetPos = t->TransformPoint(lookDir);
  _lookPoint = t->Position();
  _lookPointCorrection = i_lookPointCorrection;
  _specialRepositionMultiplier = speed;
  _specialRotationMultiplier = speed;
  _lerpPosVal = 0;
  _lerpRotVal = 0;
}

// ---- screen fit ----

void CameraController::FitToScreen(int widthPx, int heightPx) {
  // Recorded even without a camera, so RefitIfScreenChanged does not try again every frame.
  _fittedWidth = widthPx;
  _fittedHeight = heightPx;
  if (!_cam) return;
  const camera_math::ScreenFit fit = camera_math::FitToScreen(widthPx, heightPx);
  _cam->fieldOfViewDeg = fit.fieldOfViewDeg;
  _cam->Node().SetLocalPosition({0, 0, -fit.pullBackM});
}

void CameraController::RefitIfScreenChanged() {
  const platform::Input& input = GetScene().GetInput();
  if (input.ScreenWidth() != _fittedWidth || input.ScreenHeight() != _fittedHeight)
    FitToScreen(input.ScreenWidth(), input.ScreenHeight());
}

// ---- lifecycle ----

void CameraController::OnStart() {
  GameManager* gm = GameManager::Instance();
  _gameManager = gm;
  if (gm) {
    gm->AssignCameraController(this);
    _cameraSettings = &gm->CameraSettings();
    _playerController = gm->PlayerController();
    gm->SubscribeToLevelChangeEvent<&CameraController::LevelChanged>(this);
    if (LevelSettings* ls = gm->CurrentLevelSettings()) _roadWidth = ls->RoadWidth();
  }
  if (!_cam) {
    _cam = Node().GetComponentInChildren<platform::Camera>(true);
    if (!_cam) platform::Log::Warning(kTag, "camera rig \"" + Node().Name() + "\": no child camera to fit");
  }
  const platform::Input& input = GetScene().GetInput();
  // Must come after the camera lookup: the size is remembered either way, and a fit made too early
  // would not be repeated until the screen changed.
  FitToScreen(input.ScreenWidth(), input.ScreenHeight());
  if (PlayerController* player = _playerController.Get()) {
    player->gameStartEvent.Subscribe<&CameraController::GameStarted>(this);
    player->AssignCamera(this);
  } else {
    platform::Log::Warning(kTag, "camera rig \"" + Node().Name() + "\": no heroine registered; it will hold its pose");
  }
}

void CameraController::OnAfterFrame() {
  RefitIfScreenChanged();
  Step(GetTime().deltaTime);
}

void CameraController::OnDestroy() {
  // The handlers point at this component: take them off the lists of
  // partners that outlive it (a scene torn down in another order, a rig
  // replaced by a test).
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&CameraController::LevelChanged>(this);
  if (PlayerController* player = _playerController.Get())
    player->gameStartEvent.Unsubscribe<&CameraController::GameStarted>(this);
}

// ---- the per-frame step ----

const CameraSettings& CameraController::Settings() const {
  static const CameraSettings defaults;
  // The defaults serve a rig without a game manager and any step before OnStart.
  return _cameraSettings ? *_cameraSettings : defaults;
}

CameraController::View CameraController::PathView(float dt) {
  const CameraSettings& cs = Settings();
  // Advances the shift as a side effect, so call PathView at most once per step or the lane change
  // runs too fast. The caller must have checked that the heroine exists.
  const camera_math::ShiftBlend blend =
      camera_math::AdvanceShiftBlend(_progress, _currentShift, _prevShift, _endShift, cs.FollowShiftSpeed(), dt);
  _progress = blend.progress;
  _currentShift = blend.current;

  const PlayerController& player = *_playerController;
  // Her path point as drawn, between the last two steps: the view moves
  // with her in every frame instead of in physics steps.
  const platform::Quat r = player.DrawnPathRotation();
  // The shift is a fraction of the road width, turned to lie across the path: a shift of 0.5 on a
  // road 4 wide moves the view 2 to her right.
  const platform::Vec3 s = player.DrawnPathPosition() + r * (platform::axis::Right * (_currentShift * _roadWidth));
  View view;
  view.position = s + r * cs.FollowCamPos();
  // The rig's axes of the last frame: the look point leads the camera's own
  // frame, which keeps the framing steady through curves.
  view.lookPoint = s + Node().Up() * cs.FollowCamShift().y + Node().Right() * cs.FollowCamShift().x;
  return view;
}

CameraController::View CameraController::CharView() const {
  const platform::SceneNode& her = _playerController->Node();
  const platform::Scene& scene = GetScene();
  const platform::Vec3 at = scene.DrawnPosition(her);
  View view;
  view.position = at + scene.DrawnRotation(her) * Settings().FollowCamPos();
  // World up, not hers, so the aim stays above her even when she tilts.
  view.lookPoint = at + platform::axis::Up;
  return view;
}

CameraController::View CameraController::FollowView() const {
  View view;
  // Where the coach is drawn, not where its last step left it: the rig
  // rides with what is on screen.
  view.position = GetScene().DrawnTransformPoint(*_target, _savedLookDir);
  // The correction is added in world axes and does not turn with the target, unlike the position
  // offset.
  view.lookPoint = GetScene().DrawnPosition(*_target) + _lookPointCorrection;
  return view;
}

void CameraController::Place(const View& view) {
  // Position first: LookAt aims from where the node stands.
  Node().SetPosition(view.position);
  Node().LookAt(view.lookPoint);
}

void CameraController::EndTimedBlend(ViewMode next) {
  // Clears the speed multipliers too, so one move's speed does not leak into a later one.
  _lerpPosVal = 0;
  _lerpRotVal = 0;
  _specialRepositionMultiplier = 1;
  _specialRotationMultiplier = 1;
  _viewMode = next;
}

void CameraController::Step(float dt) {
  if (_viewMode == ViewMode::Await || _viewMode == ViewMode::TESTMODE) return;
  // Views of the path and of the heroine need her; a rig without one (a
  // broken scene) holds its pose rather than crash.
  PlayerController* player = _playerController.Get();
  // A hit stop freezes every mode, scripted moves included; progress is kept and resumes
  // afterwards.
  if (player && player->HitStop()) return;
  const bool needsPlayer = _viewMode == ViewMode::FollowPath || _viewMode == ViewMode::FollowChar ||
                           _viewMode == ViewMode::SwitchPathToChar || _viewMode == ViewMode::ReturnToPath;
  if (needsPlayer && !player) return;
  const bool needsTarget = _viewMode == ViewMode::FollowTarget || _viewMode == ViewMode::MoveAndLook ||
                           (_viewMode == ViewMode::Interpolation && _interpolationNextStep == ViewMode::FollowTarget);
  if (needsTarget && !_target) return;

  const CameraSettings& cs = Settings();
  platform::SceneNode& rig = Node();
  switch (_viewMode) {
    case ViewMode::FollowPath: Place(PathView(dt)); break;
    case ViewMode::FollowChar: Place(CharView()); break;
    case ViewMode::FollowTarget: Place(FollowView()); break;

    case ViewMode::SwitchPathToChar: {
      const View path = PathView(dt);
      const View her = CharView();
      // Linear over one second, about 60 steps at 1/60 s. MoveTowards clamps to its goal, which
      // makes the exact test against 1 below valid.
      const float v = platform::MoveTowards(_lerpPosVal, 1, dt);
      _lerpPosVal = v;
      _lerpRotVal = v;
      rig.SetPosition(platform::Lerp(path.position, her.position, v));
      rig.LookAt(platform::Lerp(path.lookPoint, her.lookPoint, v));
      if (v == 1) _viewMode = ViewMode::FollowChar;
      break;
    }

    case ViewMode::ReturnToPath: {
      const View path = PathView(dt);
      const float v = camera_math::ReturnToPathBlend(_lerpPosVal, dt);
      _lerpPosVal = v;
      _lerpRotVal = v;
      const platform::Quat look =
          platform::LookRotation(platform::SafeNormalize(path.lookPoint - path.position, rig.Forward()));
      // The look comes back at the cinematic turning rate at least: eased
      // like the position, the camera kept looking at the room she had left
      // for most of a second while she ran out of the picture's edge.
      const float turn = std::max(v, 1 - std::exp(-cs.CinematicRotationSpeed() * dt));
      // Each step closes a share of what remains: a turning speed of 3 at 1/60 s gives 1 -
      // exp(-0.05), about 5%. When v reaches 1 the turn is 1 as well, so FollowPath takes over
      // without a jump.
      rig.SetPositionAndRotation(platform::Lerp(rig.Position(), path.position, v),
                                 platform::Nlerp(rig.Rotation(), look, turn));
      if (v == 1) _viewMode = ViewMode::FollowPath;
      break;
    }

    case ViewMode::Interpolation: {
      View target{_targetPos, _lookPoint};
      // Read again every step, so the blend chases a moving target instead of the place it had
      // when Follow was called.
      if (_interpolationNextStep == ViewMode::FollowTarget) target = FollowView();
      _lerpPosVal =
          platform::MoveTowards(_lerpPosVal, 1, dt * cs.CinematicShiftSpeed() * _specialRepositionMultiplier);
      // Blends from the current position, not a saved start, so the weight applies to the distance
      // left: progress 0.1 eases to 0.028 and closes 2.8% of it in that step.
      rig.SetPosition(platform::Lerp(rig.Position(), target.position, platform::SmoothStep01(_lerpPosVal)));
      _lerpRotVal =
          platform::MoveTowards(_lerpRotVal, 1, dt * cs.CinematicRotationSpeed() * _specialRotationMultiplier);
      // Uses the position just set, so the aim is right for this frame.
      const platform::Vec3 direction = _interpolateLookToPoint ? target.lookPoint - rig.Position() : target.lookPoint;
      const platform::Quat look = platform::LookRotation(platform::SafeNormalize(direction, rig.Forward()));
      rig.SetRotation(platform::Nlerp(rig.Rotation(), look, platform::SmoothStep01(_lerpRotVal)));
      // Whichever part finishes first stays at full weight, locked to its target, until the other
      // is done.
      if (_lerpPosVal == 1 && _lerpRotVal == 1) {
        if (_interpolationNextStep == ViewMode::FollowTarget) {
          // Cleared so that the next scripted move ends in Await rather than riding with this
          // target.
          _interpolationNextStep = ViewMode::Await;
          EndTimedBlend(ViewMode::FollowTarget);
        } else {
          EndTimedBlend(ViewMode::Await);
        }
      }
      break;
    }

    case ViewMode::MoveAndLook: {
      _lerpPosVal =
          platform::MoveTowards(_lerpPosVal, 1, dt * cs.CinematicShiftSpeed() * _specialRepositionMultiplier);
      rig.SetPosition(platform::Lerp(rig.Position(), _targetPos, platform::SmoothStep01(_lerpPosVal)));
      // The aim is not eased: the rig faces the target from the first step, and stops tracking it
      // once the move ends.
      rig.LookAt(GetScene().DrawnPosition(*_target));
      if (_lerpPosVal == 1) EndTimedBlend(ViewMode::Await);
      break;
    }

    case ViewMode::Await:
    // The LookAt method runs through Interpolation and does not set this mode, which just holds
    // the pose.
    case ViewMode::LookAt:
    case ViewMode::TESTMODE: break;
  }
}

}  // namespace game
