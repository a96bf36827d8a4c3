#include "dev/fps_counter.h"

#include <string>

#include "platform/scene/time.h"
#include "platform/ui/text.h"

namespace game {

int FramesPerSecond(float unscaledDeltaSeconds) {
  if (!(unscaledDeltaSeconds > 0)) return 0;
  // The small allowance keeps a frame of exactly 1/60 s (not representable
  // in float) from reading 59.
  return static_cast<int>(1.0 / unscaledDeltaSeconds + 1e-4);
}

void FPSCounter::OnFrame() {
  if (label) label->text = std::to_string(FramesPerSecond(GetTime().unscaledDeltaTime));
}

}  // namespace game
