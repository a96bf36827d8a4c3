#include "platform/backend/headless/headless_backend.h"

#include "platform/input/input.h"

namespace platform {

HeadlessBackend::HeadlessBackend(float frameSeconds, int width, int height)
    : frameSeconds_(frameSeconds), width_(width), height_(height), audio_(std::make_unique<SilentAudioDevice>()) {
  vibrations_.reserve(256);  // a run's worth: the record of them does not show in allocation counts
}

bool HeadlessBackend::PollInput(Input& input) {
  ++frame_;
  // With a limit of 3, the fourth poll returns false without running the script.
  if (frameLimit_ != 0 && frame_ > frameLimit_) return false;
  input.SetScreenSize(width_, height_);
  if (script_) script_(frame_, input);
  return true;
}

}  // namespace platform
