#include "heroine/touch_panel.h"

#include <cmath>

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"

namespace game {

void TouchPanel::OnStart() {
  if (GameManager* gm = GameManager::Instance()) {
    _playerController = gm->PlayerController();
    _settings = &gm->GameSettings();
  }
  _screenWidth = static_cast<float>(GetScene().GetInput().ScreenWidth());
}

PlayerController* TouchPanel::Player() {
  // The heroine may register after the panel's start (a scene built in
  // another order): look again rather than never steer.
  if (!_playerController)
    if (GameManager* gm = GameManager::Current()) _playerController = gm->PlayerController();
  return _playerController.Get();
}

const DataGameMain& TouchPanel::Settings() const {
  static const DataGameMain defaults;
  return _settings ? *_settings : defaults;
}

void TouchPanel::OnPointerDown(const platform::PointerEventData& data) {
  // A desktop window may have been resized since the last drag.
  const int width = GetScene().GetInput().ScreenWidth();
  if (width > 0) _screenWidth = static_cast<float>(width);
  _trackTouch = true;
  _prevX = data.position.x;
}

void TouchPanel::OnDisable() { _trackTouch = false; }

void TouchPanel::OnPointerUp(const platform::PointerEventData& data) {
  if (!_trackTouch) return;
  _trackTouch = false;
  if (_screenWidth <= 0) return;
  // The rest of the drag, at factor 1: a release only settles what the
  // threshold held back.
  if (PlayerController* player = Player()) player->MakeShift((data.position.x - _prevX) / _screenWidth);
}

void TouchPanel::OnFrame() {
  // A stopped game (the pause screen) takes no steering: the drag in hand is
  // let go rather than saved up for the resume.
  if (GetTime().timeScale == 0) _trackTouch = false;
  if (_trackTouch && _screenWidth > 0) {
    const float x = GetScene().GetInput().PointerPosition().x;
    if (std::fabs(x - _prevX) / _screenWidth >= Settings().ShiftSensivity()) {
      if (PlayerController* player = Player()) player->MakeShift(2 * (x - _prevX) / _screenWidth);
      _prevX = x;
    }
  }
  KeyboardSteering(GetTime().deltaTime);
}

void TouchPanel::KeyboardSteering(float dt) {
  const platform::Input& input = GetScene().GetInput();
  GameManager* gm = GameManager::Current();
  const bool arrowsAreTestKeys = gm && gm->UseTestKeys();
  float direction = 0;
  if (input.KeyHeld(platform::Key::A) || (!arrowsAreTestKeys && input.KeyHeld(platform::Key::Left))) direction -= 1;
  if (input.KeyHeld(platform::Key::D) || (!arrowsAreTestKeys && input.KeyHeld(platform::Key::Right))) direction += 1;
  if (direction == 0) return;
  if (PlayerController* player = Player()) player->MakeShift(direction * _keyboardShiftSpeed * dt);
}

}  // namespace game
