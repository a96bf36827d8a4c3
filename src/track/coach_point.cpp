#include "track/coach_point.h"

#include "camera/camera_controller.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "services/sound_holder.h"
#include "track/coach.h"
#include "track/multiplier_trigger.h"
#include "track/prince_controller.h"
#include "ui/final_progress_bar.h"

namespace game {

namespace {

// Where the prince's face is, in his own frame: what the end views look at.
constexpr platform::Vec3 PRINCE_FACE{0, 1.2f, 0.1f};
// The walk-in view: behind and to the right of the coach in her track
// frame, on the side of its door. Far enough back that a portrait screen
// (about 45 degrees across) holds the whole coach and her walking up to it;
// high enough to look over the pumpkin's rim at her on the seat.
constexpr platform::Vec3 BOARDING_VIEW{4.5f, 3.6f, -4.5f};
constexpr platform::Vec3 COACH_LOOK_OFFSET{0, 1, 0};
// The ride view, in the coach's own frame, looking one metre above it.
constexpr platform::Vec3 RIDE_VIEW{0, 4, -7};
// Metres from the shoe's end point towards the final camera: her whole
// figure and the shoe coming down to her stay in the picture.
constexpr float SHOE_VIEW_DISTANCE = 3.2f;
constexpr float CORRECTION_SHIFT = 0.17f;   // metres per second to her left while nudged into the kiss
constexpr float CORRECTION_TURN = 0.27f;    // degrees per frame about her downward axis

}  // namespace

// ---- set-up and level change ----

void CoachPoint::OnStart() {
  if (game::Coach* coach = _coach.Get()) coach->Prepare(_trackSpline.Get(), this);
  GameManager::Instance()->SubscribeToLevelChangeEvent<&CoachPoint::RestartLevel>(this);
  if (_magicShoe) _shoeStartPos = _magicShoe->Position();
}

void CoachPoint::RestartLevel(LevelSettings*) {
  StopAllSequences();
  if (game::Coach* coach = _coach.Get()) coach->Prepare(_trackSpline.Get(), this);
  _activated = false;
  _sceneEnded = false;
  _princessCorrection = false;
  // The shoe scene starts over as well, so a restart mid-flight leaves no
  // shoe hanging in the air and no confetti from the last ending.
  _shoeCinematic = false;
  _shoeCinematicProgress = 0;
  if (platform::SceneNode* shoe = _magicShoe.Get()) {
    shoe->SetPosition(_shoeStartPos);
    shoe->SetActive(false);
  }
  if (_shoeEffectPE) _shoeEffectPE->Stop();
  if (_endConfetti0) _endConfetti0->SetActive(false);
  if (_endConfetti1) _endConfetti1->SetActive(false);
}

void CoachPoint::OnDestroy() {
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&CoachPoint::RestartLevel>(this);
}

// ---- properties ----

platform::Vec3 CoachPoint::_princeViewPos() const {
  if (PrinceController* prince = _princeController.Get()) return prince->Node().TransformPoint(PRINCE_FACE);
  return Node().Position();
}

int CoachPoint::TotalPoints() const {
  const game::Coach* coach = _coach.Get();
  const PlayerController* player = _playerController.Get();
  return (coach ? coach->ReachedMultiplier() : 1) * (player ? player->CollectedCoins() : 0);
}

CameraController* CoachPoint::Camera() const { return _cameraController.Get(); }

// ---- arrival and the walk in ----

void CoachPoint::OnTriggerEnter(platform::Collider& col) {
  if (_activated || !col.CompareTag(PlayerController::TAG_NAME)) return;
  auto* player = col.Node().GetComponent<PlayerController>();
  game::Coach* coach = _coach.Get();
  if (!player || !coach) return;  // scene data error: nobody to walk, or nothing to walk into
  _playerController = player;
  platform::Ref<CoachPoint> self(this);
  player->MoveToPoint(coach->EnterPoint(), [self] {
    if (CoachPoint* cp = self.Get()) cp->MoveInside();
  });
  _cameraController = GameManager::Instance()->CameraController();
  if (CameraController* camera = Camera()) {
    const platform::Vec3 c = coach->Node().Position();
    camera->MoveAndLook(c + platform::Rotate(player->PathRotation(), BOARDING_VIEW), c + COACH_LOOK_OFFSET);
  }
  _activated = true;
  if (_multiplierLine) _multiplierLine->Activate();
}

void CoachPoint::MoveInside() {
  PlayerController* player = _playerController.Get();
  game::Coach* coach = _coach.Get();
  if (!player || !coach) return;
  platform::Ref<CoachPoint> self(this);
  player->MoveToPoint(coach->EnterPoint2(), [self] {
    if (CoachPoint* cp = self.Get()) cp->MoveToSit();
  });
}

void CoachPoint::MoveToSit() {
  PlayerController* player = _playerController.Get();
  game::Coach* coach = _coach.Get();
  if (!player || !coach) return;
  player->Animation_Sit();
  platform::Ref<CoachPoint> self(this);
  player->MoveToPoint(coach->SitPoint(), [self] {
    if (CoachPoint* cp = self.Get()) cp->LaunchCoach();
  });
}

void CoachPoint::LaunchCoach() {
  PlayerController* player = _playerController.Get();
  game::Coach* coach = _coach.Get();
  if (!coach) return;
  if (player) player->CoachLoading(this);
  if (CameraController* camera = Camera()) camera->Follow(&coach->Node(), RIDE_VIEW, COACH_LOOK_OFFSET, 1);
  coach->Run();
}

// ---- the full ride's ending ----

void CoachPoint::CameraToEndPosition() {
  CameraController* camera = Camera();
  if (!camera || !_finalCameraPoint) return;
  // On the way to the end view the camera keeps her in the middle while she
  // gets out and walks to him: looking at the prince from the start left her
  // out of the picture, still in the coach, for most of a second. The shoe
  // scene's move turns it to the two of them.
  if (PlayerController* player = _playerController.Get())
    camera->MoveAndLook(_finalCameraPoint->Position(), &player->Node(), 0.1f);
  else
    camera->MoveAndLook(_finalCameraPoint->Position(), _princeViewPos(), 0.1f);
}

void CoachPoint::EndAction() {
  PlayerController* player = _playerController.Get();
  if (!player) return;
  platform::Ref<CoachPoint> self(this);
  player->MoveToPoint(_orlennaFinalPoint.Get(), [self] {
    CoachPoint* cp = self.Get();
    if (!cp) return;
    if (PlayerController* p = cp->_playerController.Get()) p->Animation_WearShoe();
    if (PrinceController* prince = cp->_princeController.Get()) prince->Knee();
  });
}

void CoachPoint::FinalScene() {
  if (_sceneEnded) return;
  _shoeCinematic = true;
  _sceneEnded = true;
  _shoeCinematicProgress = 0;
  if (_magicShoe) _magicShoe->SetActive(true);
  if (_shoeEffectPE) _shoeEffectPE->Play();
  if (_magicShoe) PlayCueAt(SoundClipType::ShoeSparkle, _magicShoe->Position());
  CameraController* camera = Camera();
  if (camera && _shoePoint && _finalCameraPoint) {
    const platform::Vec3 s = _shoePoint->Position();
    const platform::Vec3 f = _finalCameraPoint->Position();
    camera->MoveAndLook(s + platform::SafeNormalize(f - s) * SHOE_VIEW_DISTANCE, _magicShoe.Get(), 0.1f);
  }
}

void CoachPoint::OnFrame() {
  const float dt = GetTime().deltaTime;
  if (_shoeCinematic) {
    platform::SceneNode* shoe = _magicShoe.Get();
    if (shoe) shoe->Rotate(platform::axis::Forward, SHOE_ROTATE_SPEED * dt, platform::Space::Self);
    _shoeCinematicProgress = platform::MoveTowards(_shoeCinematicProgress, 1, dt / SHOE_CINEMATIC_LENGTH);
    if (_shoeCinematicProgress == 1) {
      _shoeCinematic = false;
      if (shoe) shoe->SetActive(false);
      if (PrinceController* prince = _princeController.Get()) prince->OnShoeClothed();
      if (_shoeEffectPE) _shoeEffectPE->Stop();
      if (PlayerController* player = _playerController.Get()) player->Animation_ContinueShoeAnimation();
      StartSequence(EndView());
    }
    if (shoe && _shoePoint)
      shoe->SetPosition(platform::Lerp(_shoeStartPos, _shoePoint->Position(), _shoeCinematicProgress));
  }
  if (_princessCorrection) {
    if (PlayerController* player = _playerController.Get()) {
      platform::SceneNode& her = player->Node();
      her.Translate(-platform::axis::Right * (CORRECTION_SHIFT * dt / AFTERWEAR_TIME), platform::Space::Self);
      // Per frame, not per second: the pose was tuned at the frame rate.
      her.Rotate(-platform::axis::Up, CORRECTION_TURN / AFTERWEAR_TIME, platform::Space::Self);
    }
  }
}

platform::Sequence CoachPoint::EndView() {
  co_await platform::WaitSeconds(END_VIEW_DELAY);
  if (CameraController* camera = Camera(); camera && _finalCameraPoint)
    camera->MoveAndLook(_finalCameraPoint->Position(), _princeViewPos(), 0.3f);
  _princessCorrection = true;
  co_await platform::WaitSeconds(1);

  _princessCorrection = false;
  if (PlayerController* player = _playerController.Get()) player->Animation_Kiss();
  if (PrinceController* prince = _princeController.Get()) prince->Animation_Kiss();
  co_await platform::WaitSeconds(1.3f);

  if (_endConfetti0) _endConfetti0->SetActive(true);
  if (_endConfetti1) _endConfetti1->SetActive(true);
  if (_endConfetti0) PlayCueAt(SoundClipType::Confetti, _endConfetti0->Position());
  if (_endConfetti1) PlayCueAt(SoundClipType::Confetti, _endConfetti1->Position());
  if (SoundHolder* sounds = SoundHolder::Default()) sounds->PlayFromSoundPack(SoundClipType::VictoryApplause);
  co_await platform::WaitSeconds(0.2f);

  if (FinalProgressBar* bar = GetScene().FindComponent<FinalProgressBar>()) bar->EndAction();
  GameManager::Instance()->Victory();
  if (CameraController* camera = Camera(); camera && _finalCameraPoint)
    camera->MoveAndLook(_finalCameraPoint->TransformPoint({0, 0, -1}), _princeViewPos(), 0.1f);
}

}  // namespace game
