#include "ui/collect_effect.h"

#include <string>

#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace game {

void CollectEffect::OnStart() {
  if (_image) _starStartColor = _image->color;
  SetUp(_starStartColor, /*rises=*/true, /*positive=*/true);
}

void CollectEffect::CollectEvent(float val) {
  const int n = static_cast<int>(val);  // towards zero: 2.9 shows and adds 2
  if (_active && !_disappear) {
    _scaleUp = true;
    _lastVal += n;
    SetText();
    RestartWait();
    return;
  }
  if (_disappear) {  // a fading pop-up gives way to a new one
    _active = false;
    _lastVal = 0;
  }
  ShowNewPopup();
  _lastVal = n;
  SetText();
  RestartWait();
}

void CollectEffect::SetText() {
  if (_text) {
    _text->text.assign(1, '+');
    _text->text += std::to_string(_lastVal);
  }
}

void CollectEffect::LevelRestart(LevelSettings*) {
  Deactivate();
  _lastVal = 0;
}

}  // namespace game
