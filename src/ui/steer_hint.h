// The "drag to steer" line at the bottom of the play screen. It is there when
// a run starts and fades out once she has been steered (her target shift
// moved) or after SHOW_TIME seconds, whichever comes first: a player who has
// found the controls does not need it any more. Each run, and each level
// change, shows it again.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Text;
}

namespace game {

class LevelSettings;

class SteerHint : public platform::Component {
 public:
  static constexpr float SHOW_TIME = 4;          // seconds on screen without a steer
  static constexpr float FADE_TIME = 0.6f;       // seconds of the fade-out
  static constexpr float STEER_THRESHOLD = 0.05f;  // shift units her target must move to count as a steer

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

 public:
  // ---- scene data ----
  platform::Ref<platform::Text> _text;

 private:
  platform::Rgba _savedColor{1, 1, 1, 1};
  platform::Rgba _savedOutline{0, 0, 0, 1};
  platform::Rgba _savedShadow{0, 0, 0, 1};
  bool _colorSaved = false;
  bool _haveStartShift = false;
  float _startShift = 0;  // her target shift when the hint came up
  float _shownTime = 0;   // seconds
  float _fadeProgress = 0;
  bool _fading = false;
  bool _gone = false;
};

}  // namespace game
