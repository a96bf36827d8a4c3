// The scripted walks of the rooms and the finales, and the development jumps.
// Each walk is a frame step of its status: she moves and turns towards a
// saved pose at a fixed rate and has arrived in the first frame whose step
// changed neither (positions within POSITION_EPSILON, rotations within
// ROTATION_DOT_EQUAL). The level's victory and failure are reported from
// here: a failure when the guards stop her (SadStop) or when she reaches a
// shut gate still turning, a victory when she reaches the castle's dance
// point and at the end of a short coach ride (FailSequence); a full coach
// ride reports its own victory from the coach point.
#include <algorithm>
#include <cmath>
#include <string>

#include "camera/camera_controller.h"
#include "effects/trespassing_effect.h"
#include "game/game_manager.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/animation/animator.h"
#include "platform/log/log.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/time.h"
#include "platform/scene/track_spline.h"
#include "services/sound_holder.h"
#include "track/action_room.h"
#include "track/castle.h"
#include "track/coach.h"
#include "track/coach_point.h"
#include "track/ladder.h"
#include "track/security_post.h"
#include "ui/final_progress_bar.h"

namespace game {

namespace {

constexpr std::string_view kTag = "heroine";

constexpr float GATES_WALK_SPEED_FACTOR = 1.3f;  // times PlayerSpeed on the way to the gates
constexpr float GATES_SIDE_SPEED = 2;            // metres per second of extra sideways line-up at the gates
constexpr float HALL_WALK_SPEED_FACTOR = 1.5f;   // times PlayerSpeed into the castle hall
constexpr float POINT_WALK_SPEED = 2;            // metres per second of the walks to points
constexpr float POINT_TURN_SPEED = 90;           // degrees per second of the walks to points
constexpr float FAIL_VIEW_DELAY = 1;             // seconds from the short ride's last walk to its end display
constexpr platform::Vec3 FAIL_VIEW_OFFSET{0, 2, 3};  // camera of a short ride's end, in her own frame

GameManager* Manager() { return GameManager::Current(); }

// The pose of a coach mark turned to face out of the coach; her own pose
// when the mark is missing, so the walk ends at once and the finale goes on.
void OutwardPose(const platform::SceneNode* mark, const platform::SceneNode& her, platform::Vec3& pos,
                 platform::Quat& rot) {
  if (!mark) {
    platform::Log::Warning(kTag, "coach has no enter point to get out by; she gets out where she is");
    pos = her.Position();
    rot = her.Rotation();
    return;
  }
  pos = mark->Position();
  rot = mark->Rotation() * platform::AngleAxis(180, platform::axis::Up);
}

Coach* CoachOf(const CoachPoint* point) { return point ? point->Coach() : nullptr; }

}  // namespace

// ---- partners ----

void PlayerController::AssignSecurityPost(SecurityPost* post) { _securityPost = post; }
void PlayerController::AssignLadder(Ladder* ladder) { _ladder = ladder; }
void PlayerController::AssignCastle(Castle* castle) { _castle = castle; }

// ---- rooms ----

void PlayerController::ActionRoom(game::ActionRoom* a, float shift) {
  if (!a) return;
  // Only from the run: a second chooser reached during a visit would save
  // ActionRoom as the status to go back to and leave her there for good.
  if (_status != PlayerStatus::Run && _status != PlayerStatus::HitStop) return;
  _targetShift = shift;
  _actionRoom = a;
  _savedStatus = _status;
  _status = PlayerStatus::ActionRoom;
  if (CameraController* camera = Camera()) camera->LookAt(a->CharPosition(), 0.3f);
  _savedPos = Node().Position();
  _savedRot = Node().Rotation();
  _effectAwaiting = false;
}

void PlayerController::ActionRoomStep(float t) {
  game::ActionRoom* room = _actionRoom.Get();
  if (_shift != _targetShift) {
    platform::TrackSample sample;
    if (const platform::TrackSpline* track = _trackSpline.Get()) {
      sample = track->Sample(_currentTrackPc);
    } else {
      sample.position = _pathPosition - platform::axis::Up * _levelCorrectionHeight;
      sample.rotation = _pathRotation;
    }
    const float walkTime = Settings().RoomWalkTime();
    _shift = walkTime > 0 ? platform::MoveTowards(_shift, _targetShift, t / walkTime) : _targetShift;
    const float g = platform::Sign(_shift);
    const float k = platform::SmoothStep01(g * _shift);
    const float width = RoadWidth();
    const platform::Vec3 roomPoint = sample.position + sample.rotation * platform::Vec3(g * width, 0, width) +
                                     platform::axis::Up * (Height() + _levelCorrectionHeight);
    const platform::Quat facing = platform::LookRotation(sample.rotation * (platform::axis::Right * g), platform::axis::Up);
    Node().SetPositionAndRotation(platform::Lerp(_savedPos, roomPoint, k), platform::Nlerp(_savedRot, facing, k));
    return;
  }
  if (_effectAwaiting) return;
  _effectAwaiting = true;
  if (_transformationStatus != TransformationStatus::NoTransformation) StopTransformation();
  if (!room) {
    // The room went away under her (its level is being replaced): back to the road.
    SpecialEventEnded();
    return;
  }
  platform::Ref<PlayerController> self(this);
  platform::Ref<game::ActionRoom> target(room);
  auto enter = [self, target] {
    PlayerController* me = self.Get();
    if (game::ActionRoom* r = target.Get(); r && me) r->Action(me);
  };
  game::TrespassingEffect* effect = _trespassingEffect.Get();
  if (!effect) {
    platform::Log::Warning(kTag, "no TrespassingEffect: she enters the room without the flight");
    enter();
    return;
  }
  effect->StartTrespass(_models[static_cast<int>(_dressStage)].Get(), room->Model(), room->CharPosition(), enter);
}

void PlayerController::SpecialEventEnded() {
  // Also reached from a state hook, which may fire outside a room; only a
  // visit has a status and a pose to go back to.
  if (_status != PlayerStatus::ActionRoom) return;
  _status = _savedStatus;
  PlayWalk();
  if (CameraController* camera = Camera()) camera->SwitchBackToPath();
  Node().SetPosition(_savedPos);
}

// ---- security post, ladder and castle ----

void PlayerController::StartMovingThroughGates() {
  SecurityPost* post = _securityPost.Get();
  if (!post) {
    platform::Log::Warning(kTag, "StartMovingThroughGates without a security post; she runs on");
    return;
  }
  if (_status != PlayerStatus::Run && _status != PlayerStatus::HitStop) return;
  _status = PlayerStatus::MovingThroughGates;
  PlayWalk();
  _allowedToEnterCastle = post->CheckPos(_dressStage, _savedPos, _savedRot);
  if (CameraController* camera = Camera()) camera->SwitchFromPathToChar();
}

void PlayerController::MovingThroughGatesStep(float t) {
  platform::SceneNode& node = Node();
  const platform::Vec3 p0 = node.Position();
  const platform::Quat r0 = node.Rotation();
  const DataGameMain& s = Settings();
  platform::Vec3 p = platform::MoveTowards(p0, _savedPos + platform::axis::Up * Height(),
                                           s.PlayerSpeed() * t * GATES_WALK_SPEED_FACTOR);
  const platform::Quat r = platform::RotateTowards(r0, _savedRot, s.RotatingSpeed() * t);
  // Lines her up sideways with the stop point along her right axis as it
  // was before this step. The offset is measured from where the straight
  // move has just put her, not from where she stood: measured before the
  // move, the correction overshoots by the whole offset once the move lands
  // on the point, and she rocks across it for ever without arriving.
  const platform::Vec3 right = node.Right();
  const float lat = glm::dot(_savedPos - p, right);
  if (std::abs(lat) > platform::POSITION_EPSILON)
    p = platform::MoveTowards(p, p + right * lat, GATES_SIDE_SPEED * t);
  node.SetPositionAndRotation(p, r);

  if (!platform::SamePosition(p, p0)) return;
  if (platform::SameRotation(r, r0)) {
    // Facing along the post: at the ladder she climbs; at a shut gate she
    // stands until its guards have stepped in (SadStop).
    if (_allowedToEnterCastle) StartClimb();
    return;
  }
  if (!_allowedToEnterCastle) {
    _status = PlayerStatus::End;
    SetAnimatorBool(ANIM_WALK_TO_CRY, true);
    if (GameManager* gm = Manager()) gm->Fail(0.5f);
  }
}

void PlayerController::StartClimb() {
  const Ladder* ladder = _ladder.Get();
  if (!ladder) {
    platform::Log::Error(kTag, "StartClimb without a ladder; she goes straight on into the castle");
    StartEnterCastle();
    return;
  }
  const platform::Vec3 start = ladder->StartPoint();
  platform::Vec3 d = ladder->EndPoint() - start;
  d.y = 0;
  d = platform::SafeNormalize(d, Node().Forward());
  Node().SetPositionAndRotation(start, platform::LookRotation(d, platform::axis::Up));
  _climbPos = start;
  // A restart in the middle of a climb must not shorten the next one.
  _climbTimer = 0;
  _climbStage = 0;
  _status = PlayerStatus::Climbing;
  _stairsCount = ladder->StairsCount();
  SetAnimatorBool(ANIM_STOP_CLIMB_KEY, false);
}

void PlayerController::ClimbingStep(float t) {
  const Ladder* ladder = _ladder.Get();
  const platform::Vec3 step = ladder ? ladder->LadderStep() : platform::Vec3(0, 0.5f, 0.5f);
  const float cycle = CLIMB_TIME();
  _climbTimer += t;
  const float p = cycle > 0 ? _climbTimer / cycle : 1.0f;
  const float q = std::min(p, 1.0f);
  // Without a designer curve the lift is even over the cycle.
  const float lift = _climbCurve.Empty() ? q : _climbCurve.Evaluate(q);
  platform::SceneNode& node = Node();
  node.SetPosition(_climbPos + node.Rotation() * (step * lift));
  if (q <= 0.5f) return;
  // Two stairs a cycle, one heard at each half, climbing the scale.
  const int climbed = ladder ? ladder->StairsCount() - _stairsCount : 0;
  if (_climbStage == 0) {
    _climbStage = 1;
    PlayCueStepAt(SoundClipType::LadderStair, climbed, node.Position());
    // Half way through the last cycle her animation may leave the climb.
    if (_stairsCount <= 2) SetAnimatorBool(ANIM_STOP_CLIMB_KEY, true);
  } else if (p >= 1) {
    PlayCueStepAt(SoundClipType::LadderStair, climbed + 1, node.Position());
    _climbStage = 0;
    _climbTimer = 0;
    _stairsCount -= 2;
    // At or below 0: an odd stair count from the level data ends after the
    // last whole cycle instead of climbing for ever.
    if (_stairsCount <= 0) {
      StartEnterCastle();
    } else {
      _climbPos = node.Position();
    }
  }
}

void PlayerController::StartEnterCastle() {
  Castle* castle = _castle.Get();
  if (!castle) {
    platform::Log::Error(kTag, "the climb ended without a castle; the level is won where she stands");
    _status = PlayerStatus::End;
    PlayState(ANIM_FINAL_DANCE_STATE);
    if (GameManager* gm = Manager()) gm->Victory();
    return;
  }
  castle->OpenGates();
  _status = PlayerStatus::EnterTheHall;
  if (const platform::SceneNode* dance = castle->DancePoint()) {
    _savedPos = dance->Position();
    _savedRot = dance->Rotation();
  } else {
    platform::Log::Warning(kTag, "castle \"" + castle->Node().Name() + "\" has no dance point; she dances at its gate");
    _savedPos = castle->Node().Position();
    _savedRot = castle->Node().Rotation();
  }
}

void PlayerController::EnterTheHallStep(float t) {
  const DataGameMain& s = Settings();
  float step = s.PlayerSpeed() * t * HALL_WALK_SPEED_FACTOR;
  Castle* castle = _castle.Get();
  // While the gates still swing open she slows down so that she reaches
  // the gateway as they stand open, not walk through the leaves.
  if (const float left = castle ? castle->GatesOpeningTimeLeft() : 0; left > 0) {
    const float toGateway = glm::dot(castle->GatewayPosition() - Node().Position(), castle->GatewayDirection());
    if (toGateway > 0) step = std::min(step, toGateway * t / std::max(left, t));
  }
  if (WalkTowards(_savedPos + platform::axis::Up * Height(), _savedRot, step, s.RotatingSpeed() * t)) {
    _status = PlayerStatus::End;
    PlayState(ANIM_FINAL_DANCE_STATE);
    // The castle reports the victory once the ballroom moment has been seen.
    if (castle)
      castle->FinalDance();
    else if (GameManager* gm = Manager())
      gm->Victory();
  }
  HideGuiEvent.Fire();
}

void PlayerController::SadStop() {
  if (_status == PlayerStatus::End) return;
  _status = PlayerStatus::End;
  PlayState(ANIM_CRY_STATE);
  if (GameManager* gm = Manager()) gm->Fail(0.5f);
}

// ---- walking to a point and the coach ----

void PlayerController::MoveToPoint(platform::SceneNode* t, Action afterAction) {
  if (!t) {
    // A missing mark in the level data: she arrives where she stands, so
    // the chain of walks goes on.
    platform::Log::Warning(kTag, "MoveToPoint without a target; she stays where she is");
    MoveToPoint(Node().Position() - platform::axis::Up * Height(), Node().Rotation(), std::move(afterAction));
    return;
  }
  MoveToPoint(t->Position(), t->Rotation(), std::move(afterAction));
}

void PlayerController::MoveToPoint(platform::Vec3 pos, platform::Quat rot, Action afterAction) {
  _savedAction = std::move(afterAction);
  _status = PlayerStatus::MoveToPoint;
  _savedPos = pos;
  _savedRot = rot;
}

void PlayerController::MoveToPointStep(float t) {
  if (!WalkTowards(_savedPos + platform::axis::Up * Height(), _savedRot, POINT_WALK_SPEED * t, POINT_TURN_SPEED * t))
    return;
  _status = PlayerStatus::Idle;
  if (_savedAction) {
    // A copy runs: the action usually starts the next walk, which replaces
    // _savedAction while it is still running.
    const Action action = _savedAction;
    action();
  } else {
    SetAnimatorBool(ANIM_WALK_TO_IDLE, true);
  }
}

void PlayerController::CoachLoading(CoachPoint* c) {
  _coachPoint = c;
  _coachEnded = false;
  if (Coach* coach = CoachOf(c)) {
    if (!_onCoach) _parentBeforeCoach = Node().Parent();
    _onCoach = true;
    Node().SetParent(&coach->Node(), true);
  }
  if (_transformationStatus != TransformationStatus::NoTransformation) StopTransformation();
  StopAllSequences();
  _lightSequence = 0;
  HideGuiEvent.Fire();
  // Her coin counter goes with the rest of the heads-up display: the ride's
  // top panel shows the coins from here on.
  HideCollectedCoinsLabel();
}

void PlayerController::CoachUnloading(bool success) {
  if (_onCoach) {
    Node().SetParent(_parentBeforeCoach.Get(), true);
    _onCoach = false;
  }
  _parentBeforeCoach.Reset();

  if (success) {
    // She meets the prince in the look she rode in: a full ride needs full
    // progress, her final look, which every controller of hers can play the
    // shoe scene and the kiss in. Only the dress's sneaker gives way to
    // the crystal shoe.
    if (_keds) _keds->SetActive(false);
  } else {
    SetAnimatorBool(ANIM_WALK_TO_DANCE, true);
  }
  if (platform::Animator* animator = _activeAnimator.Get()) animator->SetInt(ANIM_WALK_ID_KEY, static_cast<int>(_dressStage));
  PlayState(ANIM_SIT_TO_STAND_STATE);

  platform::Vec3 pos;
  platform::Quat rot;
  const Coach* coach = CoachOf(_coachPoint.Get());
  OutwardPose(coach ? coach->EnterPoint2() : nullptr, Node(), pos, rot);
  platform::Ref<PlayerController> self(this);
  MoveToPoint(pos, rot, [self, success] {
    PlayerController* me = self.Get();
    if (!me) return;
    // The door step is read now, when she is at the door.
    platform::Vec3 p;
    platform::Quat r;
    const Coach* c = CoachOf(me->_coachPoint.Get());
    OutwardPose(c ? c->EnterPoint() : nullptr, me->Node(), p, r);
    me->MoveToPoint(p, r, [self, success] {
      if (PlayerController* her = self.Get()) her->CoachUnloading2(success);
    });
  });
}

void PlayerController::CoachUnloading2(bool success) {
  // Once per ride: the stand-up hook sets the walk going again and can land
  // her on the door step a second time, which must not end the ride twice.
  if (_coachEnded) return;
  _coachEnded = true;
  if (success) {
    if (CoachPoint* point = _coachPoint.Get()) point->EndAction();
    return;
  }
  const platform::Vec3 p = Node().Position();
  const platform::Quat q = Node().Rotation();
  if (CameraController* camera = Camera()) camera->MoveAndLook(p + q * FAIL_VIEW_OFFSET, p + platform::axis::Up);
  StartSequence(FailSequence());
}

void PlayerController::OnStandTall() {
  _additionalHeight = _dressStage == OrlennaStage::FinalView ? FINALVIEW_HEIGHT : 0.0f;
  _status = PlayerStatus::MoveToPoint;
}

void PlayerController::Animation_Sit() {
  PlayState(ANIM_SIT_STATE);
  _additionalHeight = SIT_HEIGHT;
}

void PlayerController::Animation_WearShoe() { PlayState(ANIM_WEAR_SHOE_STATE); }
void PlayerController::Animation_ContinueShoeAnimation() { PlayState(ANIM_WEAR_SHOE2_STATE); }
void PlayerController::Animation_Kiss() { PlayState(ANIM_KISS_STATE); }

void PlayerController::Special_ChangeShoe() {
  if (_crystalShoe) _crystalShoe->SetActive(true);
}

platform::Sequence PlayerController::TeleportSequence(Action a) {
  if (platform::ParticleEmitter* start = _teleportStart.Get()) start->Play();
  const float wait = Settings().RoomTeleportTime();
  co_await platform::WaitSeconds(wait);
  if (a) a();
  if (platform::ParticleEmitter* end = _teleportEnd.Get()) end->Play();
}

platform::Sequence PlayerController::FailSequence() {
  co_await platform::WaitSeconds(FAIL_VIEW_DELAY);
  if (FinalProgressBar* bar = GetScene().FindComponent<FinalProgressBar>()) bar->EndAction();
  if (GameManager* gm = Manager()) gm->Victory();
}

// ---- moves used by the animation hooks ----

void PlayerController::Special_Move(platform::Vec3 v, platform::Space s) { Node().Translate(v, s); }

// ---- helpers of the scripted sequences ----

CameraController* PlayerController::Camera() const {
  if (CameraController* camera = _cameraController.Get()) return camera;
  GameManager* gm = Manager();
  return gm ? gm->CameraController() : nullptr;
}

void PlayerController::PlayState(std::string_view state) {
  if (platform::Animator* animator = _activeAnimator.Get()) animator->Play(state);
}

void PlayerController::SetAnimatorBool(std::string_view name, bool value) {
  if (platform::Animator* animator = _activeAnimator.Get()) animator->SetBool(name, value);
}

bool PlayerController::WalkTowards(platform::Vec3 target, platform::Quat rot, float maxMove, float maxTurn) {
  platform::SceneNode& node = Node();
  const platform::Vec3 p0 = node.Position();
  const platform::Quat r0 = node.Rotation();
  const platform::Vec3 p = platform::MoveTowards(p0, target, maxMove);
  const platform::Quat r = platform::RotateTowards(r0, rot, maxTurn);
  node.SetPositionAndRotation(p, r);
  return platform::SamePosition(p, p0) && platform::SameRotation(r, r0);
}

void PlayerController::RestartSequences() {
  if (_onCoach) {
    Node().SetParent(_parentBeforeCoach.Get(), true);
    _onCoach = false;
  }
  _parentBeforeCoach.Reset();
  _coachPoint.Reset();
  _coachEnded = false;
  _savedAction = nullptr;
  _actionRoom.Reset();
  _effectAwaiting = false;
  _allowedToEnterCastle = false;
  _climbTimer = 0;
  _climbStage = 0;
  // Set: no walk of the next attempt may turn into a climb.
  for (const auto& animator : _animators)
    if (animator) animator->SetBool(ANIM_STOP_CLIMB_KEY, true);
}

// ---- development jumps ----

namespace {

// The camera jumps behind her a tenth of a second later, once the physics
// steps have carried her path point to the new place.
platform::Sequence TeleportCameraAfter(platform::Ref<PlayerController> player) {
  co_await platform::WaitSeconds(0.1f);
  if (!player) co_return;
  if (GameManager* gm = GameManager::Current())
    if (CameraController* camera = gm->CameraController()) camera->SYSTEM_Teleport(&player->Node());
}

}  // namespace

void PlayerController::TEST_MoveToEnd() {
  _currentTrackPc = 0.9;
  _previousTrackPc = _currentTrackPc;
  StartSequence(TeleportCameraAfter(this));
}

void PlayerController::TEST_SetStage(OrlennaStage stage) {
  // A jump mid-transformation would leave the spinning looks half swapped.
  StopTransformation();
  SetStage(stage);
}

}  // namespace game
