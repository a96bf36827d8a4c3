// A flash: each time its node is switched on it grows from START_SIZE to
// full size in 1 / SPEED seconds and then switches its node off again.
// What switches it on is up to the scene.
#pragma once

#include "platform/scene/component.h"

namespace game {

class LightEffect : public platform::Component {
 public:
  static constexpr float SPEED = 1.2f;       // flash progress per second
  static constexpr float START_SIZE = 0.1f;  // uniform scale when it appears

  float Size() const { return _size; }

 protected:
  void OnEnable() override;
  void OnFrame() override;

 private:
  float _size = 0;  // flash progress 0..1
};

}  // namespace game
