// Development buttons: jump the heroine to a look stage (0..3) or close to
// the end of the track (4).
#pragma once

#include "platform/scene/component.h"

namespace game {

class TestPanel : public platform::Component {
 public:
  static constexpr int MOVE_TO_END_BUTTON = 4;

  void ButtonClicked(int i);
};

}  // namespace game
