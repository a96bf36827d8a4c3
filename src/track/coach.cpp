#include "track/coach.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/scene/track_spline.h"
#include "services/looping_cue.h"
#include "services/sound_holder.h"
#include "track/coach_point.h"
#include "ui/final_progress_bar.h"
#include "ui/motivational_panel.h"
#include "ui/progress_bar.h"

namespace game {

namespace {

PlayerController* Heroine() {
  GameManager* gm = GameManager::Instance();
  return gm ? gm->PlayerController() : nullptr;
}

float HeroineProgress() {
  PlayerController* p = Heroine();
  return p ? p->Progress() : 0;
}

}  // namespace

float Coach::TrackProgress() const {
  // Also guards the division: _startLength and _length are set to the same value, so a length that
  // is not zero means a start length that is not zero.
  if (_length == 0) return 0;
  return 1 - _length / _startLength;
}

void Coach::Prepare(platform::TrackSpline* i_splComp, CoachPoint* i_cp) {
  _coachPoint = i_cp;
  _trackSpline = i_splComp;
  if (i_splComp) {
    const platform::TrackSample s = i_splComp->Sample(0);
    Node().SetPositionAndRotation(s.position, s.rotation);
  }
  _currentTrackPosition = 0;
  _previousTrackPosition = 0;
  _movedDistance = 0;
  SpentProgress = 0;
  // The rest of the ride starts over too: a coach left in Move by a level
  // change would drive off on its own and, at the end of its track, unload
  // a heroine who is running the next attempt.
  _stage = CoachStage::Stand;
  _speed = 0;
  _moving = false;
  _inCountZone = false;
  _fulltrack = true;
  _startLength = _length = _totalLength = 0;
  _currentDivision = 0;
  _multiplierDivisionsCount = 1;
  RoadProgress = 0;
  _progressBar.Reset();
}

void Coach::Run() {
  _stage = CoachStage::Move;
  // Set before the bar is handed this coach, so the value is already that of the new ride.
  SpentProgress = HeroineProgress();
  if (ProgressBar* bar = GetScene().FindComponent<ProgressBar>()) {
    bar->SwitchToEndbar(this);
    _progressBar = bar->FinalProgressBar();
  }
  _moving = true;
  if (GameManager* gm = GameManager::Instance())
    if (MotivationalPanel* panel = gm->MotivationalPanel()) panel->SetActivity(false);
}

void Coach::StartCount(float length, int i_divisions) {
  _inCountZone = true;
  const float p = HeroineProgress();
  // Drops the metres driven before the line, which must not be charged to the strip.
  _movedDistance = 0;
  // A progress of 0.5 on a 40 m strip pays for 20 m.
  _startLength = p * length;
  _length = p * length;
  _totalLength = length;
  // Needs exactly 1: a progress of 0.99 still stops on the strip.
  _fulltrack = p == 1;
  _multiplierDivisionsCount = i_divisions;
  _currentDivision = 0;
}

void Coach::OnFixedStep() {
  _previousTrackPosition = _currentTrackPosition;  // a step without travel leaves nothing to draw between
  if (!_moving) return;
  platform::TrackSpline* track = _trackSpline.Get();
  if (!track) return;
  const platform::TravelResult r = track->Travel(_currentTrackPosition, _speed * GetTime().fixedDeltaTime);
  _currentTrackPosition = r.percent;
  // Adds up until the frame step counts it: at low frame rates two or more
  // physics steps fall between frames, and every metre travelled must be
  // paid for, or a slow phone would ride further for the same progress.
  _movedDistance += r.moved;
}

void Coach::PlaceCoach(float dt) {
  if (platform::TrackSpline* track = _trackSpline.Get()) {
    const platform::TrackSample s = track->Sample(_currentTrackPosition);
    Node().SetPositionAndRotation(s.position, s.rotation);
  }
  // Wheel spin scales with speed: at 2.5 of a top speed of 5 the wheels turn 125 degrees per
  // second. A top speed of 0 gives no spin instead of a division by zero.
  const float angle = _maxSpeed != 0 ? _speed * AXIS_ROTATION_SPEED / _maxSpeed * dt : 0;
  if (_axis0) _axis0->Rotate(platform::axis::Forward, angle, platform::Space::Self);
  if (_axis1) _axis1->Rotate(platform::axis::Forward, angle, platform::Space::Self);
}

void Coach::OnFrame() {
  const float dt = GetTime().deltaTime;
  switch (_stage) {
    case CoachStage::Stand:
    case CoachStage::Boarding:
    case CoachStage::OutboardingVictory:
      break;
    case CoachStage::OutboardingFail:
      if (_speed != 0) {
        _speed = platform::MoveTowards(_speed, 0, _acceleration * 4 * dt);
        PlaceCoach(dt);
      } else {
        _moving = false;
        _stage = CoachStage::Stand;
        if (PlayerController* p = Heroine()) p->CoachUnloading(false);
      }
      break;
    case CoachStage::Move:
      MoveStep(dt);
      break;
  }
  // The wheels' sound follows the speed: slower is lower and quieter.
  const float pace = _maxSpeed > 0 ? std::clamp(_speed / _maxSpeed, 0.0f, 1.0f) : 0.0f;
  const bool rolling = (_stage == CoachStage::Move || _stage == CoachStage::OutboardingFail) && pace > 0.02f;
  LoopingCue* roll = Node().GetComponent<LoopingCue>();
  if (!roll && rolling) roll = Node().AddComponent<LoopingCue>();
  if (roll) roll->Set(rolling, 0.55f + 0.6f * pace, 0.3f + 0.7f * pace);
  DrawBetweenSteps();
}

void Coach::DrawBetweenSteps() {
  platform::TrackSpline* track = _trackSpline.Get();
  if (!track || _previousTrackPosition == _currentTrackPosition) return;
  const double f = GetTime().stepFraction;
  const platform::TrackSample s = track->Sample(_previousTrackPosition + (_currentTrackPosition - _previousTrackPosition) * f);
  GetScene().SetDrawnPose(Node(), s.position, s.rotation);
}

void Coach::MoveStep(float dt) {
  if (_speed != _maxSpeed) _speed = platform::MoveTowards(_speed, _maxSpeed, _acceleration * dt);
  PlaceCoach(dt);
  FinalProgressBar* bar = _progressBar.Get();
  if (_inCountZone) {
    float d = _length - _movedDistance;
    if (!(d > 0)) d = 0;
    _movedDistance = 0;
    _length = d;
    SpentProgress = _totalLength != 0 ? d / _totalLength : 0;
    // Not a number when nothing was paid (0 / 0): the division test below then fails.
    RoadProgress = _startLength * (1 - d / _startLength) / _totalLength;
    if (_currentDivision < _multiplierDivisionsCount &&
        RoadProgress >= static_cast<float>(_currentDivision) / static_cast<float>(_multiplierDivisionsCount)) {
      ++_currentDivision;
      if (bar) bar->ChangeMultiplier(_currentDivision + 1);
      const platform::Vec3 p = Node().Position();
      PlayCueStepAt(SoundClipType::MultiplierTick, _currentDivision - 1, p);
      // A pop from each side of the coach, where the confetti bursts.
      PlayCueAt(SoundClipType::Confetti, p - 2.0f * Node().Right());
      PlayCueAt(SoundClipType::Confetti, p + 2.0f * Node().Right());
      const platform::Vec3 right = Node().Right();
      if (platform::ParticleEmitter* left = _leftConfetti.Get()) {
        left->Node().SetPosition(p - 2.0f * right);
        left->Play();
      }
      if (platform::ParticleEmitter* r = _rightConfetti.Get()) {
        r->Node().SetPosition(p + 2.0f * right);
        r->Play();
      }
    }
    if (_length == 0) {
      if (!_fulltrack) {
        _stage = CoachStage::OutboardingFail;
        _moving = false;
        if (bar) bar->PrepareCoins();
      }
      _inCountZone = false;
    }
  }
  if (_currentTrackPosition == 1 && _fulltrack) {
    if (bar) bar->PrepareCoins();
    _stage = CoachStage::OutboardingVictory;
    if (PlayerController* p = Heroine()) p->CoachUnloading(true);
    if (CoachPoint* cp = _coachPoint.Get()) cp->CameraToEndPosition();
  }
}

}  // namespace game
