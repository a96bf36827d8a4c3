/*
 * SetActivity only arms an effect, and OnFrame carries it out: while _effect is set, each frame
 * moves _progress towards 1 and either scales the panel node or fades the image and text colours.
 * Visibility goes on as the scale-in begins but off only when the fade has ended.
 */
#include "ui/motivational_panel.h"

#include "game/game_manager.h"
#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

void MotivationalPanel::OnStart() {
  _panelImage = Node().GetComponent<platform::Image>();
  // The fade overwrites both colours, so the originals are kept here for the next showing and as
  // the start of each fade.
  if (_panelImage) _savedPanelColor = _panelImage->color;
  if (_text) _savedTextColor = _text->color;
  SetVisibility(false);
  _isActive = false;
  if (GameManager* gm = GameManager::Instance()) gm->AssignMotivationalPanel(this);
}

void MotivationalPanel::SetVisibility(bool x) {
  if (_panelImage) _panelImage->SetEnabled(x);
  if (_panel) _panel->Node().SetActive(x);
}

void MotivationalPanel::SetActivity(bool x) {
  if (_isActive == x) return;
  _progress = 0;
  if (x) {
    if (_panelImage) _panelImage->color = _savedPanelColor;
    if (_text) _text->color = _savedTextColor;
    SetVisibility(true);
    _isActive = true;
    _shownTime = 0;
  } else {
    _isActive = false;
  }
  _effect = true;
}

void MotivationalPanel::OnFrame() {
  if (!_effect) {
    // Reached only with no effect running, so the hold time excludes the scale-in. With _holdTime
    // 2, the fade starts about three seconds after SetActivity(true).
    if (_isActive && _holdTime > 0) {
      _shownTime += GetTime().deltaTime;
      if (_shownTime >= _holdTime) SetActivity(false);
    }
    return;
  }
  _progress = platform::MoveTowards(_progress, 1, GetTime().deltaTime / EFFECT_TIME);
  platform::SceneNode* panel = _panel ? &_panel->Node() : nullptr;
  if (_isActive) {
    const float s = _effectCurve.Evaluate(_progress);
    if (panel) panel->SetLocalScale({s, s, s});
  } else {
    const platform::Rgba clear{0, 0, 0, 0};
    if (_panelImage) _panelImage->color = platform::Lerp(_savedPanelColor, clear, _progress);
    if (_text) _text->color = platform::Lerp(_savedTextColor, clear, _progress);
  }
  if (_progress == 1) {
    _effect = false;
    if (_isActive) {
      if (panel) panel->SetLocalScale({1, 1, 1});
    } else {
      SetVisibility(false);
    }
  }
}

}  // namespace game
