// The director of the coach finale, on the node whose trigger the heroine
// runs into at the end of her track. It walks her into the coach (door step,
// inside, sit, seat) by chaining her walks, arms the multiplier line and
// launches the coach with the camera riding behind it. After a full ride it
// walks her to the prince, flies the magic shoe to her when the fitting
// animation asks for it (FinalScene), and plays the end view: the kiss,
// confetti, applause, the final coin display and the victory. A short ride
// ends on the heroine's side.
//
// A level change cancels the end view, puts the coach back at the start of
// its track with its ride state cleared, and hides the shoe and the end
// confetti, so a restart in the middle of the finale starts it over.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"
#include "platform/sequence/sequence.h"

namespace platform {
class ParticleEmitter;
class SceneNode;
class TrackSpline;
}  // namespace platform

namespace game {

class CameraController;
class Coach;
class LevelSettings;
class MultiplierTrigger;
class PlayerController;
class PrinceController;

class CoachPoint : public platform::Component {
 public:
  static constexpr float SHOE_ROTATE_SPEED = 15;     // degrees per second of the flying shoe's spin
  static constexpr float SHOE_CINEMATIC_LENGTH = 3;  // seconds of the shoe's flight
  static constexpr float END_VIEW_DELAY = 1;         // seconds from the fitted shoe to the prince view
  static constexpr float AFTERWEAR_TIME = 1;         // divisor of the two nudge rates

  // ---- the walk in, each step the arrival action of the previous walk ----
  void MoveInside();
  void MoveToSit();
  void LaunchCoach();

  // ---- the endings ----
  void EndAction();            // she is out after a full ride: to the prince
  void FinalScene();           // the shoe flies; once per attempt
  void CameraToEndPosition();  // a full ride has ended

  // ---- level change ----
  void RestartLevel(LevelSettings* ls);

  // ---- properties ----
  game::Coach* Coach() const { return _coach.Get(); }
  platform::Vec3 _princeViewPos() const;  // about the prince's face
  int TotalPoints() const;                // reached multiplier x her collected coins

  // ---- state, for tests ----
  bool Activated() const { return _activated; }
  bool ShoeCinematic() const { return _shoeCinematic; }
  bool SceneEnded() const { return _sceneEnded; }
  bool PrincessCorrection() const { return _princessCorrection; }
  float ShoeCinematicProgress() const { return _shoeCinematicProgress; }
  PlayerController* Player() const { return _playerController.Get(); }

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnTriggerEnter(platform::Collider& col) override;
  void OnDestroy() override;

 private:
  platform::Sequence EndView();
  CameraController* Camera() const;

 public:
  // ---- scene data ----
  platform::Ref<platform::TrackSpline> _trackSpline;  // the coach's own track
  platform::Ref<game::Coach> _coach;
  platform::Ref<PrinceController> _princeController;  // optional
  platform::Ref<platform::SceneNode> _finalCameraPoint;
  platform::Ref<platform::SceneNode> _magicShoe;  // inactive outside the shoe scene
  platform::Ref<platform::SceneNode> _orlennaFinalPoint;
  platform::Ref<platform::SceneNode> _shoePoint;
  platform::Ref<MultiplierTrigger> _multiplierLine;
  platform::Ref<platform::ParticleEmitter> _shoeEffectPE;
  platform::Ref<platform::SceneNode> _endConfetti0;
  platform::Ref<platform::SceneNode> _endConfetti1;

 private:
  bool _activated = false;
  bool _shoeCinematic = false;
  bool _sceneEnded = false;
  bool _princessCorrection = false;
  float _shoeCinematicProgress = 0;
  platform::Vec3 _shoeStartPos{0, 0, 0};
  platform::Ref<CameraController> _cameraController;
  platform::Ref<PlayerController> _playerController;
};

}  // namespace game
