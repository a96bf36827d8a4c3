// Shows the frame rate of the last frame, as a whole number, in a label.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/ref.h"

namespace platform {
class Text;
}

namespace game {

// Whole frames per second of a frame that took `unscaledDeltaSeconds`
// (truncated); 0 for a frame of no length.
int FramesPerSecond(float unscaledDeltaSeconds);

class FPSCounter : public platform::Component {
 protected:
  void OnFrame() override;

 public:
  // ---- scene data ----
  platform::Ref<platform::Text> label;
};

}  // namespace game
