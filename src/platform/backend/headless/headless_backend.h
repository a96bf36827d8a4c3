// No window: input comes from a script, every frame advances a fixed time
// (default 1/60 s) so runs repeat exactly, nothing is drawn and audio is
// silent. Used by tests, CI, the bot and benchmarks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/backend.h"

namespace platform {

class HeadlessBackend : public Backend {
 public:
  // Called at the start of each frame (frame numbers count from 1) to push
  // pointer and key events into the input.
  using InputScript = std::function<void(uint64_t frame, Input& input)>;

  explicit HeadlessBackend(float frameSeconds = 1.0f / 60.0f, int width = 720, int height = 1280);

  void SetInputScript(InputScript script) { script_ = std::move(script); }
  void SetFrameSeconds(float s) { frameSeconds_ = s; }
  // Ends the run after this many frames (0 = never).
  void SetFrameLimit(uint64_t frames) { frameLimit_ = frames; }
  uint64_t FramesPolled() const { return frame_; }
  // Scripted safe-area insets (a phone's notch in a test).
  void SetSafeInsets(const ScreenInsets& insets) { insets_ = insets; }
  // The buzzes asked for so far, in milliseconds each.
  const std::vector<int>& Vibrations() const { return vibrations_; }

  bool PollInput(Input& input) override;
  float FrameDeltaSeconds() override { return frameSeconds_; }
  void Draw(Scene&) override {}
  void Present(int) override {}
  AudioDevice& Audio() override { return *audio_; }
  ScreenInsets SafeInsets() const override { return insets_; }
  void Vibrate(int milliseconds) override { vibrations_.push_back(milliseconds); }
  const char* Name() const override { return "headless"; }

 private:
  float frameSeconds_;
  int width_, height_;
  uint64_t frame_ = 0;
  uint64_t frameLimit_ = 0;
  InputScript script_;
  std::unique_ptr<AudioDevice> audio_;
  ScreenInsets insets_;
  std::vector<int> vibrations_;
};

}  // namespace platform
