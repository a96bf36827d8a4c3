// How much of the drawable's resolution the 3D scene is drawn at (the UI is
// always drawn at full resolution over it). The share follows the frame
// time: a run of long frames steps it down, a run of short ones steps it
// back up, one step at a time, so a busy moment costs sharpness instead of
// frames. Pure logic on frame durations in seconds; tests drive it with
// made-up times.
//
// Long and short: over a window of WINDOW_FRAMES frames, the median frame
// against the period of the target rate. Above DROP_SHARE of the period the
// scale drops a step. Below RISE_SHARE it rises a step, unless the frame
// time cannot show spare time: when the display's vsync holds every frame
// to the period, short frames read as on time, so the scale rises after
// PROBE_SECONDS of frames on time instead, and a rise that was followed by a
// drop within as long waits twice as long before the next (up to
// MAX_PROBE_SECONDS), so the scale does not hunt.
//
// Forcing: SetFixed(s) holds the scale at s (tests, screenshots at the
// smallest scale, offscreen runs that must give the same pictures every
// time); SetFixed(0) lets it follow the frame time again.
#pragma once

#include <array>
#include <cstddef>

namespace platform {

class ResolutionScale {
 public:
  // The shares of each side the scene may be drawn at, largest first.
  static constexpr std::array<float, 5> STEPS = {1.0f, 0.85f, 0.72f, 0.62f, 0.5f};
  static constexpr float MIN_SCALE = STEPS.back();
  static constexpr int WINDOW_FRAMES = 20;
  static constexpr double DROP_SHARE = 1.1;   // median frame above this share of the period: drop
  static constexpr double RISE_SHARE = 0.7;   // ... below this share (frame time shows spare time): rise
  static constexpr double PROBE_SECONDS = 3.0;
  static constexpr double MAX_PROBE_SECONDS = 48.0;

  // ---- control ----
  // 0 follows the frame time; otherwise the scale is held at `scale`
  // (clamped to MIN_SCALE..1).
  void SetFixed(float scale);
  bool Fixed() const { return fixed_ > 0; }
  // Whether frame times show spare time (false under a vsync that waits).
  void SetFrameTimeShowsSpare(bool shows) { showsSpare_ = shows; }

  // ---- per frame ----
  // The frame just ended took `seconds` of work (its own pacing sleep left
  // out); `targetFrameRate` <= 0 means uncapped (60 assumed).
  void AfterFrame(double seconds, int targetFrameRate);
  // The share of each side of the drawable to draw the scene at.
  float Scale() const { return fixed_ > 0 ? fixed_ : STEPS[step_]; }

 private:
  void Step(int by);

  float fixed_ = 0;
  bool showsSpare_ = true;
  size_t step_ = 0;
  std::array<double, WINDOW_FRAMES> window_{};
  int filled_ = 0;
  int next_ = 0;
  double onTimeSeconds_ = 0;   // frames on time since the last change
  double probeSeconds_ = PROBE_SECONDS;
  double sinceRiseSeconds_ = -1;  // since the last rise, -1 = none pending
};

}  // namespace platform
