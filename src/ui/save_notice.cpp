/*
 * Polls the store for trouble until it finds some, then runs one timed banner and does not ask
 * again. _told ends the polling and _shownFor drives the rest: negative means hidden, otherwise
 * the frame step derives both opacity and height from it. The start step has to read the resting
 * height before the first slide moves the banner.
 */
#include "ui/save_notice.h"

#include <algorithm>
#include <string>

#include "platform/scene/scene.h"
#include "platform/scene/scene_node.h"
#include "platform/scene/time.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

std::string_view SaveNotice::Reason(platform::SaveTrouble trouble) {
  switch (trouble) {
    case platform::SaveTrouble::ReadOnly: return "The save folder is read-only";
    case platform::SaveTrouble::Unusable: return "The save file cannot be used";
    case platform::SaveTrouble::WriteFailed: return "The device's storage is full or failing";
    case platform::SaveTrouble::None: break;
  }
  return "";
}

void SaveNotice::OnStart() {
  if (platform::CanvasGroup* group = _group.Get()) {
    if (platform::RectTransform* rt = platform::RectTransform::Of(group->Node())) _restY = rt->anchoredPosition.y;
    group->Node().SetActive(false);
  }
}

void SaveNotice::OnFrame() {
  if (!_told) {
    const platform::SaveTrouble trouble = GetScene().Store().Trouble();
    if (trouble != platform::SaveTrouble::None) Show(trouble);
    return;
  }
  if (_shownFor < 0) return;
  platform::CanvasGroup* group = _group.Get();
  if (!group) return;
  _shownFor += GetTime().unscaledDeltaTime;  // a paused game still shows it
  const float total = 2 * FADE_SECONDS + SHOW_SECONDS;
  if (_shownFor >= total) {
    _shownFor = -1;
    group->Node().SetActive(false);
    return;
  }
  const float in = std::clamp(_shownFor / FADE_SECONDS, 0.0f, 1.0f);
  const float out = std::clamp((total - _shownFor) / FADE_SECONDS, 0.0f, 1.0f);
  // The smaller ramp wins: rising at first, 1 in the middle, falling at the end of the 5.7
  // seconds. At 0.175 s it is 0.5, the easing keeps 0.5, and the banner hangs 20 units above its
  // rest.
  const float a = std::min(in, out);
  group->alpha = a * a * (3 - 2 * a);
  if (platform::RectTransform* rt = platform::RectTransform::Of(group->Node()))
    rt->anchoredPosition.y = _restY + SLIDE_PX * (1 - group->alpha);
}

void SaveNotice::Show(platform::SaveTrouble trouble) {
  // Set before the group is checked, so a scene without a banner also stops asking the store.
  _told = true;
  platform::CanvasGroup* group = _group.Get();
  if (!group) return;
  if (platform::Text* reason = _reasonLabel.Get()) reason->text = std::string(Reason(trouble));
  group->alpha = 0;
  group->Node().SetActive(true);
  _shownFor = 0;
}

}  // namespace game
