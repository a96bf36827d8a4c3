/*
 * Counts the number on the bad-hit panel from _lastVal to _endVal, with the scale-in progress of
 * CollectPopup as the position between the two.
 */
#include "ui/bad_collect_effect.h"

#include <string>

#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace game {

void BadCollectEffect::OnStart() {
  if (_image) _starStartColor = _image->color;
  SetUp({1, 1, 1, 1}, /*rises=*/false, /*positive=*/false);
}

void BadCollectEffect::CollectEvent(float val) {
  const int n = static_cast<int>(val);
  if (_active && !_disappear) {
    _lastVal = _endVal;
    _endVal += n;
    _scaleUp = true;
    RestartWait();
    return;
  }
  if (_disappear) {
    _active = false;
    _lastVal = 0;
  }
  ShowNewPopup();
  _lastVal = 1;
  _endVal = n;
  RestartWait();
}

void BadCollectEffect::ScaleStep() {
  // Cut towards zero: from 4 to 6 at progress 0.4 gives 4.8 and shows -4; progress 1 shows the
  // total.
  const int shown = static_cast<int>(platform::Lerp(static_cast<float>(_lastVal), static_cast<float>(_endVal), _scaleProgress));
  if (_text) {
    _text->text.assign(1, '-');
    _text->text += std::to_string(shown);
  }
}

void BadCollectEffect::LevelRestart(LevelSettings*) {
  if (_active) Deactivate();
}

}  // namespace game
