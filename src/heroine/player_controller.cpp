// Set-up, level restart, the start of the run, travel along the track and the
// run step (steering, path blockers, body turn), hit-stop recovery and the
// test keys. Stages and coins are in player_controller_collect.cpp, the
// scripted walks in player_controller_sequences.cpp.
#include "heroine/player_controller.h"

#include <algorithm>
#include <string>
#include <vector>

#include "camera/camera_controller.h"
#include "effects/fairy.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/heroine_state_hooks.h"
#include "heroine/steering.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"
#include "platform/ui/text.h"
#include "track/prince_controller.h"

namespace game {

namespace {
constexpr std::string_view kTag = "heroine";
}  // namespace

// The content builds her looks right after adding her controller; the
// looks' animator controllers pick up the hooks her states name only if
// they are registered by then. The prince's kneeling hook is registered
// here too: she exists before any level, and a level may build the prince's
// figure before it adds his controller.
PlayerController::PlayerController() {
  RegisterHeroineStateHooks();
  RegisterPrinceStateHooks();
}
PlayerController::~PlayerController() = default;

// ---- set-up ----

void PlayerController::OnStart() {
  for (int i = 0; i < ORLENNA_STAGE_COUNT; ++i) {
    platform::SceneNode* model = _models[i].Get();
    platform::Animator* animator = model ? model->GetComponentInChildren<platform::Animator>(true) : nullptr;
    _animators[i] = animator;
    if (animator) animator->SetFloat(ANIM_CLIMB_SPEED_KEY, _climbSpeed);
  }
  // Only the current look shows: a stage change hides just the look it
  // leaves, so looks the content left active would otherwise stand inside
  // each other for the whole game.
  for (int i = 0; i < ORLENNA_STAGE_COUNT; ++i) ShowModel(i, i == static_cast<int>(_dressStage));
  // Room for the material swaps of a transformation, made now rather than at
  // the first change of look in a run: one list per saved set, each as long
  // as the largest look's material slots.
  size_t slots = 0, renderers = 0;
  for (int i = 0; i < ORLENNA_STAGE_COUNT; ++i) {
    ModelRenderers(_models[i].Get(), _rendererScratch);
    renderers = std::max(renderers, _rendererScratch.size());
    size_t n = 0;
    for (const platform::MeshRenderer* r : _rendererScratch) n += r->SharedMaterials().size();
    slots = std::max(slots, n);
  }
  _rendererScratch.reserve(renderers);
  _spareMaterialLists.reserve(2);
  while (_spareMaterialLists.size() < 2) _spareMaterialLists.emplace_back().reserve(slots);

  GameManager* gm = GameManager::Instance();
  if (gm) {
    _settings = &gm->GameSettings();
    gm->SubscribeToLevelChangeEvent<&PlayerController::LevelRestart>(this);
  }
  _savedRot = Node().Rotation();
  if (_teleportStart) _teleportStart->simulationSpeed = 8 * Settings().RoomTeleportTime();
  if (gm) gm->AssignPlayerController(this);
}

void PlayerController::OnDestroy() {
  // The glowing material is shared with the content: it must not stay lit
  // for whatever uses it next.
  if (_lightMaterial) {
    _lightMaterial->SetFloat(TRANSPARENCY_PROPERTY_KEY, 0);
    _lightMaterial->SetFloat(EMISSION_PROPERTY_KEY, 0);
  }
  if (GameManager* gm = GameManager::Current())
    gm->UnsubscribeFromLevelChangeEvent<&PlayerController::LevelRestart>(this);
}

// ---- level and run ----

void PlayerController::LevelRestart(LevelSettings* ls) {
  // A transformation still under way ends here, so she starts the level in
  // her first look with every model in its own materials.
  StopTransformation();
  StopAllSequences();
  _lightSequence = 0;
  RestartSequences();  // off the coach before she is placed at the start

  _status = PlayerStatus::WaitForStart;
  if (_collectedCoinsLabelGO) _collectedCoinsLabelGO->SetActive(false);
  _gameStarted = false;
  _levelSettings = ls;
  _progress = 0;
  _shift = 0;
  _targetShift = 0;
  _levelCorrectionHeight = ls ? ls->ShiftHeight() : _levelCorrectionHeight;
  _fatVal = 1;
  _coinsCollected = 0;
  _trackSpline = ls ? ls->Track() : nullptr;

  if (_totalCoinsDelta != 0) {
    _totalCoinsCollected = GameManager::AddTotalCoinsCount(_totalCoinsDelta);
    _totalCoinsDelta = 0;
  } else {
    _totalCoinsCollected = GameManager::GetTotalCoinsCount();
  }
  UpdateCollectedCoinsCount();

  _currentTrackPc = ls ? ls->StartShift() : 0;
  _previousTrackPc = _currentTrackPc;
  _reportedNoTrack = false;
  SamplePath();
  _drawnPathPosition = _pathPosition;
  _drawnPathRotation = _pathRotation;

  for (const auto& animator : _animators) {
    if (!animator) continue;
    animator->SetBool(ANIM_WALK_TO_IDLE, false);
    animator->SetBool(ANIM_WALK_TO_CRY, false);
    animator->SetBool(ANIM_WALK_TO_DANCE, false);
  }

  SetStage(OrlennaStage::Dirty);
  // Placed after the stage change: the extra height of the last look
  // (FinalView stands taller) must not linger while she waits at the start.
  PlaceBodyOnPath();
  // Back at the start in one jump: the physics must not sweep her collider
  // along the way through the items of the track she just left.
  std::vector<platform::Collider*> colliders;
  Node().GetComponentsInChildren(colliders, true);
  for (platform::Collider* c : colliders) c->ResetSweep();

  if (GameManager* gm = GameManager::Current())
    if (CameraController* camera = gm->CameraController()) camera->ToStartPosition();

  if (Fairy* fairy = _fairy.Get()) fairy->Stop();
  if (_keds) _keds->SetActive(true);
  if (_crystalShoe) _crystalShoe->SetActive(false);
}

void PlayerController::StartRun() {
  if (_status != PlayerStatus::WaitForStart) return;
  _gameStarted = true;
  _status = PlayerStatus::Run;
  SetCoinsLabel(_totalCoinsCollected);
  if (_collectedCoinsLabelGO) _collectedCoinsLabelGO->SetActive(true);
  PlayWalk();
  gameStartEvent.Fire();
}

// ---- steering ----

void PlayerController::MakeShift(float x) {
  if (_status != PlayerStatus::Run) return;
  _targetShift = std::clamp(_targetShift + x, -1.0f, 1.0f);
}

void PlayerController::BlockShift(int64_t id, BlockerInfo i_info) {
  _shiftBlockerID = id;
  _blockerInfo = i_info;
  _blockerEnabled = true;
}

void PlayerController::UnblockShift(int64_t id) {
  if (id == _shiftBlockerID) _blockerEnabled = false;
}

void PlayerController::StartHitStop() {
  if (_status != PlayerStatus::Run) return;
  _status = PlayerStatus::HitStop;
  _afterHitProgress = 0;
}

// ---- partners ----

// AssignSecurityPost, AssignLadder and AssignCastle are with the finale
// walks in player_controller_sequences.cpp.

void PlayerController::AssignCamera(CameraController* c) {
  // World canvases are drawn with the scene's camera by the backend, so her
  // coin counter needs no camera of its own; the controller is kept for the
  // run step and the scripted views.
  _cameraController = c;
}

// ---- properties ----

float PlayerController::Shift() const { return _shift * RoadWidth(); }

// ---- physics step: travel along the track ----

void PlayerController::OnFixedStep() {
  // A step without travel leaves nothing to draw between.
  _previousTrackPc = _currentTrackPc;
  if (_status != PlayerStatus::Run) return;
  platform::TrackSpline* track = _trackSpline.Get();
  if (!track) return;
  const float d = Settings().PlayerSpeed() * GetTime().fixedDeltaTime;
  _currentTrackPc = track->Travel(_currentTrackPc, d).percent;
  SamplePath();
}

// ---- frame step ----

void PlayerController::OnAfterFrame() {
  const float t = GetTime().deltaTime;
  switch (_status) {
    case PlayerStatus::Run: RunStep(t); break;
    case PlayerStatus::HitStop: HitStopStep(t); break;
    case PlayerStatus::ActionRoom: ActionRoomStep(t); break;
    case PlayerStatus::MovingThroughGates: MovingThroughGatesStep(t); break;
    case PlayerStatus::MoveToPoint: MoveToPointStep(t); break;
    case PlayerStatus::Climbing: ClimbingStep(t); break;
    case PlayerStatus::EnterTheHall: EnterTheHallStep(t); break;
    case PlayerStatus::WaitForStart:
    case PlayerStatus::Idle:
    case PlayerStatus::Stopped:
    case PlayerStatus::Hided:
    case PlayerStatus::End: break;
  }
  TransformationStep(t);
  TestKeys();
  DrawBetweenSteps();
}

void PlayerController::DrawBetweenSteps() {
  _drawnPathPosition = _pathPosition;
  _drawnPathRotation = _pathRotation;
  const platform::TrackSpline* track = _trackSpline.Get();
  if (!track || _previousTrackPc == _currentTrackPc) return;
  const double f = GetTime().stepFraction;
  const platform::TrackSample sample = track->Sample(_previousTrackPc + (_currentTrackPc - _previousTrackPc) * f);
  _drawnPathPosition = sample.position + platform::axis::Up * _levelCorrectionHeight;
  _drawnPathRotation = platform::LookRotation(sample.forward, platform::axis::Up);
  // Only the run places her body on the path point; a scripted walk that
  // took over in this step starts from where the run left her.
  if (_status != PlayerStatus::Run) return;
  platform::SceneNode& node = Node();
  const platform::Quat turn = glm::inverse(_pathRotation) * node.Rotation();  // her lean, as the run step set it
  GetScene().SetDrawnPose(node, BodyPosition(_drawnPathPosition, _drawnPathRotation),
                          glm::normalize(_drawnPathRotation * turn));
}

void PlayerController::RunStep(float t) {
  const DataGameMain& s = Settings();

  if (_blockerEnabled) _targetShift = steering::BlockedTarget(_shift, _targetShift, _blockerInfo, t);

  const float diff = _shift - _targetShift;
  const steering::TurnRequest turn = steering::TurnTargetFor(diff, s.ShiftRotationLimit(), s.ShiftRotationCf());
  if (turn.wanted && steering::TurnTargetDiffers(_targetEffectRotation, turn.target)) {
    _targetEffectRotation = turn.target;
    _rotationReached = false;
  }

  if (CameraController* camera = _cameraController.Get()) camera->ApplyShift(_targetShift);

  _shift = steering::ShiftTowards(_shift, _targetShift, s.ShiftSpeed(), s.ShiftRate(), t);

  platform::SceneNode& node = Node();
  node.SetPosition(BodyPosition(_pathPosition, _pathRotation));

  steering::BodyTurn body{_effectRotation, _targetEffectRotation, _rotationReached};
  steering::AdvanceTurn(body, s.RotatingSpeed(), s.BackRotatingSpeed(), t);
  _effectRotation = body.rotation;
  _targetEffectRotation = body.target;
  _rotationReached = body.reached;

  node.SetRotation(_pathRotation * platform::AngleAxis(_effectRotation * s.MaxMotionAngle(), platform::axis::Up));

  if (_currentTrackPc == 1.0) {
    _status = PlayerStatus::Idle;
    // A track without a finale ends here: her walk gives way to standing,
    // as after a scripted walk that arrives with nothing more to do.
    if (platform::Animator* animator = _activeAnimator.Get()) animator->SetBool(ANIM_WALK_TO_IDLE, true);
  }
}

void PlayerController::HitStopStep(float t) {
  const float length = Settings().HitStopLength();
  // A zero length (bad tuning) ends the stop at once instead of dividing by 0.
  _afterHitProgress = length > 0 ? platform::MoveTowards(_afterHitProgress, 1, t / length) : 1.0f;
  if (_afterHitProgress == 1) _status = PlayerStatus::Run;
}

void PlayerController::TestKeys() {
  GameManager* gm = GameManager::Current();
  if (!gm || !gm->UseTestKeys()) return;
  const platform::Input& input = GetScene().GetInput();
  if (input.KeyDown(platform::Key::R))
    if (Fairy* fairy = _fairy.Get()) fairy->Activate(&Node());
  if (input.KeyDown(platform::Key::T)) Affect(CollectibleType::Star, 100, true);
  if (input.KeyDown(platform::Key::G)) Affect(CollectibleType::BadThing, 100, true);
  if (input.KeyDown(platform::Key::Left))
    MakeShift(-0.3f);
  else if (input.KeyDown(platform::Key::Right))
    MakeShift(0.3f);
  if (input.KeyDown(platform::Key::J)) StopTransformation();
}

// ---- helpers ----

const DataGameMain& PlayerController::Settings() const {
  static const DataGameMain defaults;
  return _settings ? *_settings : defaults;
}

float PlayerController::RoadWidth() const {
  const LevelSettings* ls = _levelSettings.Get();
  return ls ? ls->RoadWidth() : 0.0f;
}

void PlayerController::SamplePath() {
  const platform::TrackSpline* track = _trackSpline.Get();
  if (!track) {
    // A level without a track leaves her where she stands: the run then
    // goes nowhere, which the level checker makes obvious.
    if (!_reportedNoTrack) {
      platform::Log::Warning(kTag, "level has no track: the heroine stays where she is");
      _reportedNoTrack = true;
    }
    return;
  }
  const platform::TrackSample sample = track->Sample(_currentTrackPc);
  _pathPosition = sample.position + platform::axis::Up * _levelCorrectionHeight;
  _pathRotation = platform::LookRotation(sample.forward, platform::axis::Up);
}

platform::Vec3 PlayerController::BodyPosition(platform::Vec3 pathPosition, platform::Quat pathRotation) const {
  return pathPosition + platform::axis::Up * Height() + pathRotation * (platform::axis::Right * (_shift * RoadWidth()));
}

void PlayerController::PlaceBodyOnPath() {
  if (!_trackSpline) return;
  Node().SetPositionAndRotation(_pathPosition + platform::axis::Up * Height(), _pathRotation);
}

void PlayerController::PlayWalk() {
  if (platform::Animator* animator = _activeAnimator.Get())
    animator->Play(OrlennaStageExtension::GetWalkAnimationKey(_dressStage));
}

void PlayerController::ShowModel(int stage, bool show) {
  if (stage < 0 || stage >= ORLENNA_STAGE_COUNT) return;
  if (platform::SceneNode* model = _models[stage].Get()) model->SetActive(show);
}

void PlayerController::SetCoinsLabel(int total) {
  if (platform::Text* label = _collectedCoinsLabel.Get()) label->text = std::to_string(total);
}

}  // namespace game
