// The fairy of the transformation: while the heroine changes into her next
// look, a small model with a sparkling trail flies one full turn around her
// in TIME seconds, rising and widening along two designer curves, always
// facing her. The heroine starts it (Activate) and her level restart stops it.
#pragma once

#include "platform/math/curve.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class ParticleEmitter;
class SceneNode;
}  // namespace platform

namespace game {

class Fairy : public platform::Component {
 public:
  // ---- flight ----
  // Starts a flight around `i_target` from the beginning (also mid-flight).
  void Activate(platform::SceneNode* i_target);
  void Stop();  // ends a flight at once; nothing when idle

  bool Active() const { return _active; }
  float ActionValue() const { return _actionVal; }  // 0..1 through the flight

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::SceneNode> _model;
  platform::Ref<platform::ParticleEmitter> _emitter;
  platform::Curve _heightCurve;  // height factor over the flight (0..1)
  platform::Curve _rangeCurve;   // radius factor over the flight (0..1)
  float HEIGHT = 2;              // metres of height at curve value 1
  float RANGE = 1;               // metres of radius at curve value 1
  float TIME = 3;                // seconds of one flight

 private:
  // Metres the flight keeps above the height curve, so it starts over her head.
  static constexpr float BASE_HEIGHT = 1.5f;

  void EndFlight();

  platform::Ref<platform::SceneNode> _target;
  bool _active = false;
  float _actionVal = 0;
  float _speed = 0;  // flight progress per second
};

}  // namespace game
