// The "drag to steer" tutorial at the bottom of the play screen: a hand that
// swings left and right along a track, and the line. It is there when a run
// starts and fades out once she has been steered (her target shift moved).
// With the player's settings in the scene it teaches once per player: it
// stays up until her first steer ever, which the settings remember, and
// never shows again. Without them (bare scenes) it shows every run and also
// goes after SHOW_TIME seconds.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class CanvasGroup;
class RectTransform;
class Text;
}

namespace game {

class LevelSettings;

class SteerHint : public platform::Component {
 public:
  static constexpr float SHOW_TIME = 4;          // seconds on screen without a steer
  static constexpr float FADE_TIME = 0.6f;       // seconds of the fade-out
  static constexpr float STEER_THRESHOLD = 0.05f;  // shift units her target must move to count as a steer
  static constexpr float SWING_PERIOD = 1.6f;      // seconds of one left-right-left swing of the hand
  static constexpr float SWING_PX = 130;           // canvas units from the middle to either end
  static constexpr float SWING_TILT = 12;          // degrees the hand leans into its motion

  // ---- state, for tests ----
  bool Fading() const { return _fading; }
  bool Gone() const { return _gone; }
  void Reset();  // shown again at full colour, waiting for the first steer

 protected:
  void OnStart() override;
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void LevelChanged(LevelSettings* ls);
  void SaveColours();
  void SetAlpha(float a);
  void Swing(float dt);
  bool TaughtOnce() const;  // the player's settings remember the lesson

 public:
  // ---- scene data ----
  platform::Ref<platform::Text> _text;
  platform::Ref<platform::RectTransform> _hand;  // swings; may be unset
  platform::Ref<platform::CanvasGroup> _group;   // fades the hand and its track with the line; may be unset

 private:
  platform::Rgba _savedColor{1, 1, 1, 1};
  platform::Rgba _savedOutline{0, 0, 0, 1};
  platform::Rgba _savedShadow{0, 0, 0, 1};
  bool _colorSaved = false;
  bool _haveStartShift = false;
  float _startShift = 0;  // her target shift when the hint came up
  float _shownTime = 0;   // seconds
  float _fadeProgress = 0;
  float _swingPhase = 0;  // 0..1 of SWING_PERIOD
  bool _fading = false;
  bool _gone = false;
};

}  // namespace game
