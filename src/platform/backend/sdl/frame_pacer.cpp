/*
 * Tells the caller how many ticks to wait after each swap. While an accepted vsync is on
 * probation, swap intervals are averaged once, and too short a mean turns capping on. Capped
 * frames then follow a chain of due times.
 */
#include "platform/backend/sdl/frame_pacer.h"

namespace platform {

void FramePacer::SetVsyncRequested(bool accepted, int displayHz) {
  vsyncAccepted_ = accepted;
  displayHz_ = displayHz > 0 ? displayHz : UNKNOWN_REFRESH_ASSUMED_HZ;
  vsyncIneffective_ = false;
  probeTicks_ = 0;
  probeFrames_ = 0;
  lastSwap_ = 0;
}

void FramePacer::Probe(uint64_t nowTicks) {
  if (!vsyncAccepted_ || vsyncIneffective_ || probeFrames_ >= VSYNC_PROBE_FRAMES) return;
  // After a restart lastSwap_ is 0, so a pause never enters the mean.
  if (lastSwap_ != 0 && nowTicks > lastSwap_) {
    probeTicks_ += nowTicks - lastSwap_;
    ++probeFrames_;
    if (probeFrames_ == VSYNC_PROBE_FRAMES) {
      double meanSeconds = static_cast<double>(probeTicks_) / probeFrames_ / static_cast<double>(ticksPerSecond_);
      // At 60 Hz the limit is 0.75 / 60 = 12.5 ms.
      vsyncIneffective_ = meanSeconds < VSYNC_MIN_PERIOD_SHARE / displayHz_;
    }
  }
  lastSwap_ = nowTicks;
}

uint64_t FramePacer::AfterSwap(uint64_t nowTicks, int targetFrameRate) {
  Probe(nowTicks);
  if (!Capping() || targetFrameRate <= 0 || ticksPerSecond_ == 0) {
    hasDue_ = false;
    return 0;
  }
  uint64_t period = ticksPerSecond_ / static_cast<uint64_t>(targetFrameRate);
  if (!hasDue_) {
    // First capped frame: it is due now, the next one a period later.
    hasDue_ = true;
    due_ = nowTicks;
    return 0;
  }
  uint64_t next = due_ + period;
  // With period 20 and due_ 100, a swap at 110 waits 10.
  if (nowTicks < next) {
    due_ = next;
    return next - nowTicks;
  }
  // Late: keep the cadence when within a period, restart it otherwise.
  due_ = nowTicks - next > period ? nowTicks : next;
  return 0;
}

}  // namespace platform
