// Frame pacing for when the display does not pace us: no vsync (refused by
// the driver, or an offscreen window), or a vsync the driver accepts but does
// not honour (software rasterisers under a virtual X server return from the
// swap at once). Works on raw performance-counter ticks so tests can drive it
// with made-up clocks.
//
// Cadence: each frame is due one period after the previous one was due, so
// short sleeps that overshoot a little do not drift the rate; a frame that is
// more than a whole period late restarts the cadence instead of rushing the
// following frames to catch up.
#pragma once

#include <cstdint>

namespace platform {

class FramePacer {
 public:
  static constexpr int VSYNC_PROBE_FRAMES = 120;  // swaps measured before judging vsync
  // A vsynced swap cannot average much less than one refresh period; below
  // this share of it the swap is not waiting for the display.
  static constexpr double VSYNC_MIN_PERIOD_SHARE = 0.75;
  static constexpr int UNKNOWN_REFRESH_ASSUMED_HZ = 240;  // fastest common display

  explicit FramePacer(uint64_t ticksPerSecond) : ticksPerSecond_(ticksPerSecond) {}

  // ---- configuration ----
  // `accepted`: the driver took a swap interval of 1. `displayHz`: the
  // display's refresh rate, 0 when unknown. Resets the probe.
  void SetVsyncRequested(bool accepted, int displayHz);

  // ---- per frame ----
  // Call right after each swap with the counter value. Returns the ticks to
  // wait before the next frame may start (0 = go on at once).
  // targetFrameRate <= 0 means uncapped.
  uint64_t AfterSwap(uint64_t nowTicks, int targetFrameRate);
  // Forget the cadence (after a pause: the next frame is not "late").
  void Restart() { hasDue_ = false; lastSwap_ = 0; }

  // ---- state ----
  bool Capping() const { return !vsyncAccepted_ || vsyncIneffective_; }
  bool VsyncIneffective() const { return vsyncIneffective_; }

 private:
  void Probe(uint64_t nowTicks);

  uint64_t ticksPerSecond_;
  bool vsyncAccepted_ = false;
  int displayHz_ = 0;
  bool vsyncIneffective_ = false;
  bool hasDue_ = false;
  uint64_t due_ = 0;       // ticks at which the last frame was due
  uint64_t lastSwap_ = 0;  // ticks of the previous swap, 0 = none yet (probe)
  uint64_t probeTicks_ = 0;
  int probeFrames_ = 0;
};

}  // namespace platform
