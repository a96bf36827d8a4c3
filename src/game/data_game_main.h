// The numbers the heroine and the HUD are balanced with: running speed,
// steering response, progress thresholds of the look stages, scripted-walk
// timings and the stage names. A read-only asset: the content loader fills
// the fields from assets/tuning/game.json once, before the scene runs, and
// game code reads them through the properties only. The defaults are those of
// a freshly made asset; the shipped asset adds the fourth threshold that the
// last stage needs.
#pragma once

#include <string>
#include <vector>

namespace game {

class DataGameMain {
 public:
  // ---- running and steering ----
  float PlayerSpeed() const { return _playerSpeed; }               // track metres per second
  float RotatingSpeed() const { return _rotatingSpeed; }           // sway rate towards a target, per second
  float BackRotatingSpeed() const { return _backRotatingSpeed; }   // sway rate back to zero, per second
  float ShiftSpeed() const { return _shiftSpeed; }                 // square term of the sideways slide, per unit per second
  float ShiftRate() const { return _shiftRate; }                   // linear term of the slide, per second (0: square law only)
  float ShiftMultiplier() const { return _shiftMultiplier; }
  // Drag threshold as a fraction of the screen width (the field is in percent).
  float ShiftSensivity() const { return _shiftSensivity / 100.0f; }
  float MaxMotionAngle() const { return _maxMotionAngle; }         // degrees of yaw at full sway
  float ShiftRotationLimit() const { return _shiftRotationLimit; } // steering units
  float ShiftRotationCf() const { return _shiftRotationCf; }

  // ---- look stages ----
  // Element k is the progress at which stage k ends; k - 1 (or 0) where it begins.
  const std::vector<float>& LevelUps() const { return _levelUps; }
  float TransformationTime() const { return _transformationTime; }  // seconds
  // Element k names stage k on the progress bar.
  const std::vector<std::string>& StatusLabels() const { return _statusLabels; }

  // ---- scripted sequences ----
  float RoomWalkTime() const { return _roomWalkTime; }          // seconds
  float RoomTeleportTime() const { return _roomTeleportTime; }  // seconds
  float HitStopLength() const { return _hitStopLength; }        // seconds

  // ---- fields (set by the content loader and by tests; read-only in play) ----
  float _playerSpeed = 1;
  float _rotatingSpeed = 4;
  float _backRotatingSpeed = 6;
  float _shiftSpeed = 1;
  float _shiftRate = 0;
  float _shiftMultiplier = 0.5f;
  float _shiftSensivity = 1;  // percent of the screen width
  float _maxMotionAngle = 20;
  float _shiftRotationLimit = 0.01f;
  float _shiftRotationCf = 1;
  std::vector<float> _levelUps{10, 20, 30};
  float _transformationTime = 0.5f;
  float _roomWalkTime = 0.5f;
  float _roomTeleportTime = 0.5f;
  float _hitStopLength = 0.5f;
  std::vector<std::string> _statusLabels{"DIRTY", "SPORT", "LADY", "PRINCESS"};
};

}  // namespace game
