/*
 * Turns measured frame times into moves along the table of scales. AfterFrame records each time in
 * a ring and, once the ring is full, judges by its median; Step moves the index and empties the
 * ring, so a change needs WINDOW_FRAMES new frames. While a fixed scale is held, AfterFrame
 * returns before recording anything.
 */
#include "platform/backend/gles/resolution_scale.h"

#include <algorithm>

namespace platform {

void ResolutionScale::SetFixed(float scale) {
  fixed_ = scale > 0 ? std::clamp(scale, MIN_SCALE, 1.0f) : 0.0f;
  filled_ = 0;
  onTimeSeconds_ = 0;
}

void ResolutionScale::Step(int by) {
  const int last = static_cast<int>(STEPS.size()) - 1;
  step_ = static_cast<size_t>(std::clamp(static_cast<int>(step_) + by, 0, last));
  // The next judgement is of frames drawn at the new scale only.
  filled_ = 0;
  next_ = 0;
  onTimeSeconds_ = 0;
}

void ResolutionScale::AfterFrame(double seconds, int targetFrameRate) {
  if (fixed_ > 0) return;
  // At a target of 60 the period is 16.7 ms: a median above 18.3 ms drops a step, and one below
  // 11.7 ms can raise it.
  const double period = 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
  window_[static_cast<size_t>(next_)] = seconds;
  next_ = (next_ + 1) % WINDOW_FRAMES;
  filled_ = std::min(filled_ + 1, WINDOW_FRAMES);
  if (sinceRiseSeconds_ >= 0) sinceRiseSeconds_ += seconds;
  onTimeSeconds_ = seconds <= period * DROP_SHARE ? onTimeSeconds_ + seconds : 0;
  if (filled_ < WINDOW_FRAMES) return;

  std::array<double, WINDOW_FRAMES> sorted = window_;
  // Works on a copy, because partial sorting would scramble the ring's order.
  std::nth_element(sorted.begin(), sorted.begin() + WINDOW_FRAMES / 2, sorted.end());
  const double median = sorted[WINDOW_FRAMES / 2];
  if (median > period * DROP_SHARE) {
    // A rise that did not hold: probe less often.
    if (sinceRiseSeconds_ >= 0 && sinceRiseSeconds_ < probeSeconds_)
      probeSeconds_ = std::min(probeSeconds_ * 2, MAX_PROBE_SECONDS);
    sinceRiseSeconds_ = -1;
    Step(+1);
    return;
  }
  if (step_ == 0) return;
  const bool spare = showsSpare_ ? median < period * RISE_SHARE : onTimeSeconds_ >= probeSeconds_;
  if (!spare) return;
  if (sinceRiseSeconds_ >= probeSeconds_) probeSeconds_ = PROBE_SECONDS;  // the last rise held
  sinceRiseSeconds_ = 0;
  Step(-1);
}

}  // namespace platform
