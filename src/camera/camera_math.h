// The camera's maths as small pure functions: how the view fits the screen's
// shape, and the blend steps of the follow and the scripted moves. The
// CameraController chains them once per frame; tests feed them tables.
#pragma once

namespace game::camera_math {

// ---- screen fit ----
// Tall phones get a wider vertical view and no pull-back, squarer or
// landscape screens 60 degrees and the camera one metre further back, so the
// road reads at the same size on both. aspect = height / width.
struct ScreenFit {
  float fieldOfViewDeg = 60;  // vertical
  float pullBackM = 1;        // along the rig's back axis
};
ScreenFit FitToScreen(float heightOverWidth);
ScreenFit FitToScreen(int widthPx, int heightPx);  // a zero or negative size reads as square

inline constexpr float FIT_SQUARE_ASPECT = 1.3f;    // at or below: 60 degrees, pull-back 1
inline constexpr float FIT_TALL_ASPECT = 2.0f;      // at or above: 80 degrees, no pull-back
inline constexpr float FIT_MIN_FOV_DEG = 60.0f;
inline constexpr float FIT_MAX_FOV_DEG = 80.0f;

// ---- follow ----
// One frame of the sideways follow: the blend progress towards the latest
// shift the heroine asked for, and the camera shift it gives. A finished
// blend (progress 1) leaves `current` as it is.
struct ShiftBlend {
  float progress = 0;   // 0..1
  float current = 0;    // shift units
};
ShiftBlend AdvanceShiftBlend(float progress, float current, float fromShift, float toShift, float speedPerSecond,
                             float dt);

// ---- easing back to the path ----
// v + (1 - v) * smoothstep(dt): eases in slowly and closes in on 1. In float
// the bare recurrence stalls short of 1 (at 60 fps about 4e-5 below it, where
// the step rounds away), so a step that no longer moves v, or lands within
// RETURN_SNAP of 1, lands on 1 and the mode change to the plain follow
// happens. A zero dt (paused game) leaves v as it is.
float ReturnToPathBlend(float v, float dt);
inline constexpr float RETURN_SNAP = 1e-5f;

}  // namespace game::camera_math
