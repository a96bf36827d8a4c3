// The steering input: a full-screen UI element behind the buttons that turns
// a finger (or mouse) drag across the screen into sideways moves of the
// heroine's target shift. The UI hit-tests a press before anything else, so
// a press on a button belongs to the button and never reaches this panel: a
// drag that starts on a button does not steer.
//
// A drag over the whole screen width moves the target by about 2 shift units,
// from one road edge to the other. Moves smaller than ShiftSensivity of the
// screen width accumulate until they pass it, so a resting finger's jitter
// does not make her wobble.
//
// Put it on a full-screen Image with alpha 0 (a raycast target) drawn below
// the panels' buttons.
//
// Desktop players can also hold the arrow keys or A/D; the keys move the
// target at a steady rate. While the game manager's test keys are on, the
// arrows belong to the test keys (one fixed step per press) and only A/D
// steer continuously.
#pragma once

#include "game/data_game_main.h"
#include "platform/scene/ref.h"
#include "platform/ui/pointer_receiver.h"

namespace game {

class PlayerController;

class TouchPanel : public platform::PointerReceiver {
 public:
  // Frame callbacks run before the heroine's after-frame step, so a drag of
  // this frame moves her in this frame.
  static constexpr int ExecutionOrder = 0;

  static constexpr float KEYBOARD_SHIFT_SPEED = 2.5f;  // shift units per second while a key is held

  // ---- state, for tests ----
  bool TrackTouch() const { return _trackTouch; }
  float PrevX() const { return _prevX; }           // pixels
  float ScreenWidth() const { return _screenWidth; }  // pixels

 protected:
  void OnStart() override;
  void OnFrame() override;
  void OnDisable() override;  // a hidden panel forgets its drag: no jump when it shows again
  void OnPointerDown(const platform::PointerEventData& data) override;
  void OnPointerUp(const platform::PointerEventData& data) override;

 private:
  PlayerController* Player();
  const DataGameMain& Settings() const;
  void KeyboardSteering(float dt);

 public:
  // ---- scene data ----
  float _keyboardShiftSpeed = KEYBOARD_SHIFT_SPEED;  // shift units per second

 private:
  bool _trackTouch = false;
  float _screenWidth = 0;  // pixels
  float _prevX = 0;        // pixels
  platform::Ref<PlayerController> _playerController;
  const DataGameMain* _settings = nullptr;  // the game manager's; defaults when there is none
};

}  // namespace game
