// The coach of the coach finale, on a track of its own. Once the heroine is
// seated (Run) it speeds up to _maxSpeed and follows its track every physics
// step, turning its wheels. When she crosses the multiplier line the count
// starts: her progress pays for progress x strip length metres of the strip,
// and every frame the distance moved is taken off what is left. Each division
// of the strip reached raises the multiplier by one, reported to the final
// progress bar with confetti on both sides. A full progress rides to the end
// of the track (the happy ending); anything less stops on the strip.
//
// The physics steps add up the distance travelled; the frame step takes it
// off what is left and starts the sum again, so the ride pays the same at
// any frame rate.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class ParticleEmitter;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace game {

class CoachPoint;
class FinalProgressBar;

class Coach : public platform::Component {
 public:
  enum class CoachStage : int32_t {
    Stand = 0,
    Boarding = 1,  // nothing enters it
    Move = 2,
    OutboardingVictory = 3,
    OutboardingFail = 4,
  };

  static constexpr float AXIS_ROTATION_SPEED = 250;  // wheel spin, degrees per second at top speed

  // ---- the ride ----
  // Puts the coach at the start of its track, standing, with no count.
  void Prepare(platform::TrackSpline* i_splComp, CoachPoint* i_cp);
  void Run();  // starts the ride with the heroine's progress
  // Starts counting the strip of `length` metres in `i_divisions` divisions.
  void StartCount(float length, int i_divisions);

  // ---- properties ----
  platform::SceneNode* EnterPoint() const { return _enterPoint.Get(); }
  platform::SceneNode* EnterPoint2() const { return _enterPoint2.Get(); }
  platform::SceneNode* SitPoint() const { return _sitPoint.Get(); }
  // 0 before a count and after the paid length is used up; else the share of it used.
  float TrackProgress() const;
  bool InCountZone() const { return _inCountZone; }
  int ReachedMultiplier() const { return _currentDivision + 1; }
  float SpentProgress = 0;  // paid length left over the strip length, 0..1
  float RoadProgress = 0;   // share of the strip covered

  // ---- state, for tests ----
  CoachStage Stage() const { return _stage; }
  float Speed() const { return _speed; }
  bool Moving() const { return _moving; }
  bool FullTrack() const { return _fulltrack; }
  double CurrentTrackPosition() const { return _currentTrackPosition; }
  float Length() const { return _length; }
  float StartLength() const { return _startLength; }
  float TotalLength() const { return _totalLength; }
  int CurrentDivision() const { return _currentDivision; }
  int DivisionsCount() const { return _multiplierDivisionsCount; }

 protected:
  void OnFrame() override;
  void OnFixedStep() override;

 private:
  void PlaceCoach(float dt);
  void MoveStep(float dt);
  // Drawn between its last two steps (the heroine seated in it goes along);
  // the ride's count and triggers keep the pose of the last step.
  void DrawBetweenSteps();

 public:
  // ---- scene data ----
  float _maxSpeed = 5;      // metres per second
  float _acceleration = 3;  // metres per second, per second; four times that when stopping short
  platform::Ref<platform::SceneNode> _axis0;
  platform::Ref<platform::SceneNode> _axis1;
  platform::Ref<platform::SceneNode> _enterPoint;
  platform::Ref<platform::SceneNode> _enterPoint2;
  platform::Ref<platform::SceneNode> _sitPoint;
  platform::Ref<platform::ParticleEmitter> _leftConfetti;
  platform::Ref<platform::ParticleEmitter> _rightConfetti;

 private:
  bool _inCountZone = false;
  bool _fulltrack = true;
  bool _moving = false;
  float _startLength = 0;    // metres
  float _length = 0;         // metres
  float _totalLength = 0;    // metres
  float _movedDistance = 0;  // metres
  float _speed = 0;          // metres per second
  double _currentTrackPosition = 0;
  double _previousTrackPosition = 0;  // at the step before the last, for drawing
  int _multiplierDivisionsCount = 1;
  int _currentDivision = 0;
  CoachStage _stage = CoachStage::Stand;
  platform::Ref<CoachPoint> _coachPoint;
  platform::Ref<platform::TrackSpline> _trackSpline;
  platform::Ref<FinalProgressBar> _progressBar;
};

}  // namespace game
