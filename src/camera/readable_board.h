// Keeps an upright world board readable from wherever the camera stands: a
// world canvas reads from its -z side and shows its text mirrored from the
// back, so once the camera is behind the board's plane the board turns half
// round about the up axis. Meant for roadside flags the camera passes and
// then looks back on (the coach strip's multiplier flags and the end view).
#pragma once

#include "platform/scene/component.h"

namespace game {

class ReadableBoard : public platform::Component {
 public:
  static constexpr int ExecutionOrder = 1000;  // after the camera (-50) has been placed

 protected:
  void OnAfterFrame() override;
};

}  // namespace game
