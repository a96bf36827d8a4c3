// Frame clock of a scene. All durations in seconds.
#pragma once

#include <cstdint>

namespace platform {

struct Time {
  static constexpr float MAX_FRAME_TIME = 1.0f / 3.0f;  // a frame never advances the game more than this
  static constexpr float DEFAULT_FIXED_STEP = 0.02f;    // physics step
  static constexpr int MAX_FIXED_STEPS_PER_FRAME = 17;  // ceil(MAX_FRAME_TIME / DEFAULT_FIXED_STEP)

  float deltaTime = 0;          // scaled, capped
  float unscaledDeltaTime = 0;  // capped, ignores timeScale
  float fixedDeltaTime = DEFAULT_FIXED_STEP;
  float timeScale = 1;
  double time = 0;          // scaled time since start
  double unscaledTime = 0;  // real time since start
  double fixedTime = 0;     // scaled time at the last physics step
  uint64_t frameCount = 0;  // frames begun so far
  int targetFrameRate = 60; // a request to the backend's frame pacing
  bool inFixedStep = false; // true while physics steps run (deltaTime reads the fixed step then)
  // How far this frame has gone into the next physics step, 0..1: what
  // moves in steps is drawn this far from its second last step towards its
  // last one (one step behind, never ahead of what the game decided).
  float stepFraction = 0;
};

}  // namespace platform
