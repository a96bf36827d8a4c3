// Cheers the player on during a run: the panel scales in along a designer
// curve when the run starts and fades to transparent when the coach ride
// begins, each over EFFECT_TIME, and is hidden otherwise. The game manager
// switches it on (StartGame) and the coach off, through SetActivity; a call
// that repeats the current activity changes nothing. With a hold time in the
// scene data it also fades by itself once it has been on screen that long,
// so a cheer at the start does not sit over the whole run.
#pragma once

#include "platform/math/curve.h"
#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Image;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class MotivationalPanel : public platform::Component {
 public:
  static constexpr float EFFECT_TIME = 1;  // seconds of the scale-in and of the fade

  // ---- showing ----
  void SetActivity(bool x);
  void SetVisibility(bool x);  // the panel image and the panel node, now

  bool Activity() const { return _isActive; }
  bool EffectRunning() const { return _effect; }
  float EffectProgress() const { return _progress; }

 protected:
  void OnStart() override;
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::Text> _text;
  platform::Ref<platform::RectTransform> _panel;  // scaled, shown and hidden
  platform::Curve _effectCurve;                   // panel scale over the scale-in (0..1)
  float _holdTime = 0;  // seconds shown after the scale-in before it fades by itself; 0: until switched off

 private:
  bool _isActive = false;
  bool _effect = false;
  platform::Ref<platform::Image> _panelImage;  // on this node, found at set-up
  float _progress = 0;
  float _shownTime = 0;  // seconds since the scale-in ended
  platform::Rgba _savedPanelColor{1, 1, 1, 1};
  platform::Rgba _savedTextColor{1, 1, 1, 1};
};

}  // namespace game
