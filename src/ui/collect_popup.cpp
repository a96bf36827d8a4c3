/*
 * Steps one panel through scale-in, wait and fade-out, and tells the heroine when a wait ends.
 * SetUp places the hidden panel and subscribes the derived class's handlers; an event then calls
 * ShowNewPopup and RestartWait, and OnFrame does the rest. While _active is set, _scaleUp is
 * tested before _disappear, and with neither set the pop-up waits.
 */
#include "ui/collect_popup.h"

#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

namespace {

platform::Rgba WithAlpha(platform::Rgba c, float a) { return {c.r, c.g, c.b, a}; }

}  // namespace

void CollectPopup::SetUp(platform::Rgba pictureColour, bool rises, bool positive) {
  if (_image) _image->color = WithAlpha(pictureColour, 0);
  if (_text) _text->color = WithAlpha(_text->color, 0);
  if (platform::RectTransform* panel = _panel.Get()) {
    const platform::Vec3 place{panel->anchoredPosition.x, panel->anchoredPosition.y, 0};
    // For a panel 40 high at y = 100, a rising pop-up goes from 60 to 100 and a sinking one from
    // 100 to 60.
    const platform::Vec3 below = place - platform::Vec3{0, panel->Size().y, 0};
    _startPos = rises ? below : place;
    _endPos = rises ? place : below;
    panel->Node().SetActive(false);
  }
  _positive = positive;
  GameManager* gm = GameManager::Instance();
  _playerController = gm->PlayerController();
  if (PlayerController* p = _playerController.Get()) p->SubscribeToCollectEvent<&CollectPopup::CollectEvent>(this, positive);
  gm->SubscribeToLevelChangeEvent<&CollectPopup::LevelRestart>(this);
}

void CollectPopup::OnDestroy() {
  if (PlayerController* p = _playerController.Get()) p->UnsubscriveFromCollectEvent<&CollectPopup::CollectEvent>(this, _positive);
  if (GameManager* gm = GameManager::Current()) gm->UnsubscribeFromLevelChangeEvent<&CollectPopup::LevelRestart>(this);
}

void CollectPopup::ShowNewPopup() {
  _disappear = false;
  _active = true;
  _scaleUp = true;
  SetAlpha(1);
  if (platform::RectTransform* panel = _panel.Get()) {
    panel->anchoredPosition = {_startPos.x, _startPos.y};
    panel->Node().SetActive(true);
  }
  SetScale(START_SCALE);
  _scaleProgress = 0;
}

void CollectPopup::RestartWait() { _awaitTimer = AWAIT_TIME; }

void CollectPopup::Deactivate() {
  if (_panel) _panel->Node().SetActive(false);
  // _disappear keeps its value here; ShowNewPopup clears it for the next pop-up.
  _active = false;
}

void CollectPopup::SetAlpha(float a) {
  if (_image) _image->color = WithAlpha(_starStartColor, a);
  if (_text) _text->color = WithAlpha(_text->color, a);
}

void CollectPopup::SetScale(float s) {
  if (_panel) _panel->Node().SetLocalScale({s, s, s});
}

void CollectPopup::OnFrame() {
  if (!_active) return;
  const float dt = GetTime().deltaTime;
  if (_scaleUp) {
    _scaleProgress = platform::MoveTowards(_scaleProgress, 1, SCALE_TIME > 0 ? dt / SCALE_TIME : 1);
    SetScale(platform::SmoothStep01(_scaleProgress));
    ScaleStep();
    if (_scaleProgress == 1) _scaleUp = false;
  } else if (_disappear) {
    _disappearProgress = platform::MoveTowards(_disappearProgress, 1, DISAPPEAR_TIME > 0 ? dt / DISAPPEAR_TIME : 1);
    const float a = 1 - platform::SmoothStep01(_disappearProgress);
    SetAlpha(a);
    const platform::Vec3 p = _startPos + (_endPos - _startPos) * (1 - a);
    if (_panel) _panel->anchoredPosition = {p.x, p.y};
    if (_disappearProgress == 1) Deactivate();
  } else {
    if (_scaleProgress != 0) {
      // Shrinks at half the scale-in speed: with the defaults one second of waiting takes the
      // progress from 1 to 0.5 and the scale to 0.55. The progress is kept, so a further event
      // that sets _scaleUp grows the panel from there.
      _scaleProgress = platform::MoveTowards(_scaleProgress, 0, SCALE_TIME > 0 ? dt / SCALE_TIME * 0.5f : 1);
      SetScale(START_SCALE + (END_SCALE - START_SCALE) * platform::SmoothStep01(_scaleProgress));
    }
    _awaitTimer -= dt;
    if (_awaitTimer <= 0) {
      _disappear = true;
      _disappearProgress = 0;
      _awaitTimer = AWAIT_TIME;
      // Reached once for each completed wait. A further event restarts the wait and so delays this
      // call; a Deactivate before it skips it.
      if (PlayerController* p = _playerController.Get()) p->UpdateCollectedCoinsCount();
    }
  }
}

}  // namespace game
