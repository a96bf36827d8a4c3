// Makes a button breathe and sway for ever, so the one button that moves
// the player on (start, next) catches the eye. Both motions are triangle
// waves of the time since the game started: with the defaults the scale
// swings 0.075 either side of 1 and the element turns between +2.5 and -2.5
// degrees, each once every 10 s. A zero amplitude or time turns a motion off.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class RectTransform;
}

namespace game {

class ButtonEffect : public platform::Component {
 public:
  bool Scales() const { return _scale; }
  bool Rotates() const { return _rotate; }

  // ---- the two waves, as functions of the time since start (seconds) ----
  float ScaleAt(double t) const;        // uniform scale
  float RotationAt(double t) const;     // degrees about the element's z axis

 protected:
  void OnCreate() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  float SCALING_TIME = 5;     // time scale of the breathing, seconds
  float SCALING_VAL = 0.15f;  // total swing of the scale
  float ROTATION_TIME = 5;    // time scale of the sway, seconds
  float ROTATION_VAL = 5;     // total swing of the sway, degrees

 private:
  bool _scale = true;
  bool _rotate = true;
  platform::Ref<platform::RectTransform> _rectTransform;
};

}  // namespace game
