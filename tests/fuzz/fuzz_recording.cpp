// libFuzzer: an input recording given to --replay, read and then played
// back into an input queue for its first frames (what a replay does).
#include <cstddef>
#include <cstdint>
#include <string>

#include "dev/input_recording.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  game::RecordingReadResult read = game::ParseInputRecording(text, "fuzz.txt");
  if (!read.recording) return 0;
  game::InputPlayer player(std::move(*read.recording));
  platform::Input input;
  float seconds = 0;
  for (uint64_t frame = 1; frame <= 64 && !player.Done(); ++frame) {
    input.BeginFrame();
    player.Feed(frame, input, seconds);
  }
  return 0;
}
