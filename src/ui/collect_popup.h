// What the "+N" and "-N" pop-ups of the play screen share: a panel that
// scales in, waits while it shrinks a little, then fades out while it moves
// by one panel height, and at the end of each wait makes the heroine store
// her coin change. Events of the same kind while it scales in or waits add
// to the pop-up on screen; one while it fades starts a new pop-up.
//
// CollectEffect (good items, rises) and BadCollectEffect (bad hits, sinks,
// counts up) fill in the hooks.
#pragma once

#include "platform/math/math.h"
#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class RawImage;
class RectTransform;
class Text;
}  // namespace platform

namespace game {

class LevelSettings;
class PlayerController;

class CollectPopup : public platform::Component {
 public:
  static constexpr float START_SCALE = 0.1f;  // a new pop-up's scale, and the smallest it shrinks to
  static constexpr float END_SCALE = 1;

  // ---- handlers ----
  virtual void CollectEvent(float val) = 0;
  virtual void LevelRestart(LevelSettings* ls) = 0;

  // ---- state, for tests ----
  bool PopupActive() const { return _active; }
  bool ScalingUp() const { return _scaleUp; }
  bool Disappearing() const { return _disappear; }
  int LastValue() const { return _lastVal; }
  float AwaitTimer() const { return _awaitTimer; }
  platform::Vec3 StartPosition() const { return _startPos; }
  platform::Vec3 EndPosition() const { return _endPos; }

 protected:
  void OnFrame() override;
  void OnDestroy() override;

  // ---- for the two kinds ----
  // Set-up shared by both: colours, the two positions (the pop-up moves from
  // `_startPos` to `_endPos` while it fades), subscriptions.
  void SetUp(platform::Rgba pictureColour, bool rises, bool positive);
  void ShowNewPopup();    // placed at the start, small, opaque, waiting restarted
  void RestartWait();
  void Deactivate();      // panel off, no pop-up under way
  virtual void ScaleStep() {}  // each frame of the scale-in, after the scale is set
  void SetAlpha(float a);
  void SetScale(float s);

 public:
  // ---- scene data ----
  platform::Ref<platform::RectTransform> _panel;
  platform::Ref<platform::Text> _text;
  platform::Ref<platform::RawImage> _image;
  float DISAPPEAR_TIME = 2;  // seconds of the fade-out
  float SCALE_TIME = 1;      // seconds of the scale-in
  float AWAIT_TIME = 1;      // seconds between scale-in and fade-out

 protected:
  float _scaleProgress = 0;
  float _disappearProgress = 0;
  float _awaitTimer = 0;
  int _lastVal = 0;
  bool _active = false;
  bool _scaleUp = false;
  bool _disappear = false;
  platform::Vec3 _startPos{0, 0, 0};  // canvas units (the panel's anchored position)
  platform::Vec3 _endPos{0, 0, 0};
  platform::Rgba _starStartColor{1, 1, 1, 1};
  platform::Ref<PlayerController> _playerController;

 private:
  bool _positive = true;  // which collect event it follows
};

}  // namespace game
