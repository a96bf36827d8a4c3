#include "ui/final_progress_bar.h"

#include "platform/scene/scene_node.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "ui/progress_bar.h"

namespace game {

void FinalProgressBar::Prepare(ProgressBar* i_pb, Coach* i_coach) {
  if (_status == ProgressBarStatus::MoveUp) return;
  _progressBar = i_pb;
  _image = i_pb ? i_pb->MainLine() : nullptr;
  _barRectTransform = i_pb ? platform::RectTransform::Of(i_pb->Node()) : nullptr;
  if (_hoster) _hoster->SetActive(false);
  _status = ProgressBarStatus::MoveUp;
  _effectProgress = 0;
  _coach = i_coach;
}

void FinalProgressBar::Stop() {
  if (ProgressBar* pb = _progressBar.Get()) pb->Hide();
  if (_hoster) _hoster->SetActive(false);
  _status = ProgressBarStatus::Disabled;
}

}  // namespace game
