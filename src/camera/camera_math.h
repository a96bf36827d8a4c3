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
// shift the heroine asked for, and the camera shift it gives.
struct ShiftBlend {
  float progress = 0;   // 0..1
  float current = 0;    // shift units
};
ShiftBlend AdvanceShiftBlend(float progress, float fromShift, float toShift, float speedPerSecond, float dt);

// ---- easing back to the path ----
// v + (1 - v) * smoothstep(dt): eases in slowly and closes in on 1; within
// RETURN_SNAP of 1 it lands on 1, so the mode change to the plain follow
// happens (in float the bare recurrence stalls one step short of 1).
float ReturnToPathBlend(float v, float dt);
inline constexpr float RETURN_SNAP = 1e-5f;

}  // namespace game::camera_math
