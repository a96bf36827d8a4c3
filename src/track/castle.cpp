/*
 * Swings the castle's two gate leaves, swaps its outside for the hall, and reports the victory
 * after the closing dance. OpenGates and FinalDance only set the swing's direction in
 * _rotateDoors; OnFrame turns the leaves and empties it when the swing ends. The sequence started
 * by FinalDance waits for that empty state before it calls Victory. LevelRestart cancels the
 * sequence and puts the leaves back to the rotations saved in OnStart.
 */
#include "track/castle.h"

#include "game/animation_names.h"
#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "services/sound_holder.h"

namespace game {

namespace {

CameraController* Camera() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->CameraController() : nullptr;
}

void PlayOn(platform::SceneNode* dancer, std::string_view state) {
  // The dancers may stand in the hall while it is hidden (a level change
  // shuts it again): their animators are found all the same.
  if (platform::Animator* animator = dancer ? dancer->GetComponentInChildren<platform::Animator>(true) : nullptr)
    animator->Play(state);
}

}  // namespace

void Castle::OnStart() {
  if (_innerSpace) _innerSpace->SetActive(false);
  if (_outerSpace) _outerSpace->SetActive(true);
  // Saved before any swing, as LevelRestart copies these rotations back to shut the leaves.
  if (_gateLeft) _leftClosed = _gateLeft->LocalRotation();
  if (_gateRight) _rightClosed = _gateRight->LocalRotation();
  GameManager* gm = GameManager::Instance();
  PlayerController* heroine = gm ? gm->PlayerController() : nullptr;
  if (!heroine) heroine = GetScene().FindComponent<PlayerController>();
  if (heroine) heroine->AssignCastle(this);
  if (gm) gm->SubscribeToLevelChangeEvent<&Castle::LevelRestart>(this);
}

void Castle::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&Castle::LevelRestart>(this);
}

void Castle::OpenGates() {
  _rotation = 0;
  _gatesOpen = true;
  _rotateDoors = true;
  PlayCueAt(SoundClipType::CastleDoor, Node().Position());
  if (_innerSpace) _innerSpace->SetActive(true);
  if (_outerSpace) _outerSpace->SetActive(false);
  if (CameraController* camera = Camera(); camera && _inGateCamera)
    camera->MoveTo(_inGateCamera->Position(), _inGateCamera->Forward(), 1);
}

float Castle::GatesOpeningTimeLeft() const {
  // Zero while shutting or at rest too, so it does not tell open gates from gates never opened.
  if (!_rotateDoors || !*_rotateDoors) return 0;
  // _rotation is the opened share of 90 degrees: at 0.5, 45 degrees remain, divided by
  // DOOR_OPEN_SPEED in degrees per second.
  return (1 - _rotation) * 90 / DOOR_OPEN_SPEED;
}

platform::Vec3 Castle::GatewayPosition() const { return Node().Position(); }

platform::Vec3 Castle::GatewayDirection() const { return Node().Forward(); }

void Castle::OnFrame() {
  if (!_rotateDoors) return;
  const float dt = GetTime().deltaTime;
  const float step = dt * DOOR_OPEN_SPEED / 90;
  if (*_rotateDoors) {
    _rotation = platform::MoveTowards(_rotation, 1, step);
    TurnLeaves(DOOR_OPEN_SPEED * dt);
    if (_rotation >= 1) {
      _rotateDoors.reset();
      _rotation = 1;
    }
  } else {
    _rotation = platform::MoveTowards(_rotation, 0, step);
    TurnLeaves(-DOOR_OPEN_SPEED * dt);
    if (_rotation <= 0) {
      _rotateDoors.reset();
      _rotation = 0;
      // Switched off only once the gates have shut; LevelRestart switches it on again.
      if (_enterRoadHoster) _enterRoadHoster->SetActive(false);
    }
  }
}

void Castle::TurnLeaves(float degrees) {
  if (_gateLeft) _gateLeft->Rotate(platform::axis::Up, degrees, platform::Space::Self);
  if (_gateRight) _gateRight->Rotate(platform::axis::Up, -degrees, platform::Space::Self);
}

void Castle::FinalDance() {
  // Must be set before the sequence starts: with _rotateDoors empty, its wait would end at once.
  _rotateDoors = false;
  _finalDance = true;
  const platform::Vec3 dance = _dancePos ? _dancePos->Position() : Node().Position();
  PlayCueAt(SoundClipType::GatesClose, Node().Position());
  PlayCueAt(SoundClipType::Dance, dance);
  // The dancers face this point and the camera looks one unit above it; it lies along the world's
  // forward axis, not the castle's.
  const platform::Vec3 p = dance + platform::axis::Forward * DANCE_VIEW_AHEAD;
  if (CameraController* camera = Camera(); camera && _cameraFinalPosition)
    camera->MoveAndLook(_cameraFinalPosition->Position(), p + platform::axis::Up);
  const platform::Vec3 right = Node().Right();
  for (const auto& ref : _dancers) {
    platform::SceneNode* dancer = ref.Get();
    if (!dancer) continue;
    PlayOn(dancer, anim_state::Clap);
    const float x = dancer->LocalPosition().x;
    // Mirrors a dancer to the positive side: local x of -1.5 gives a move of 3 along the castle's
    // right. Dancers already there stay, so a second call does not move them back.
    if (x < 0) dancer->SetPosition(dancer->Position() + right * (-2 * x));
    dancer->LookAt(p);
  }
  // Drops a report still waiting from an earlier call, so Victory is not called twice.
  StopAllSequences();
  StartSequence(ReportVictoryWhenSeen());
}

platform::Sequence Castle::ReportVictoryWhenSeen() {
  while (_rotateDoors.has_value()) co_await platform::NextFrame();
  co_await platform::WaitSeconds(BALLROOM_HOLD_TIME);
  if (GameManager* gm = GameManager::Instance()) gm->Victory();
}

void Castle::LevelRestart(LevelSettings*) {
  StopAllSequences();  // no victory for the attempt being left
  // Still true after the gates have shut behind her, so the hall and the road are reset in that
  // case as well.
  if (_gatesOpen) {
    if (_innerSpace) _innerSpace->SetActive(false);
    if (_outerSpace) _outerSpace->SetActive(true);
    if (_enterRoadHoster) _enterRoadHoster->SetActive(true);
    _rotation = 0;
    _gatesOpen = false;
  }
  // Whatever the swing did, the next opening turns the leaves 90 degrees
  // from where they stand: they must be shut and at rest.
  _rotateDoors.reset();
  if (_gateLeft) _gateLeft->SetLocalRotation(_leftClosed);
  if (_gateRight) _gateRight->SetLocalRotation(_rightClosed);
  if (_finalDance) {
    for (const auto& ref : _dancers) PlayOn(ref.Get(), anim_state::Dance);
    _finalDance = false;
  }
}

}  // namespace game
