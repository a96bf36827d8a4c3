/*
 * Stateless camera steps: one maps the screen's shape to a view, while the others take last
 * frame's blend value and return the next for the caller to keep.
 */
#include "camera/camera_math.h"

#include <algorithm>

#include "platform/math/math.h"

namespace game::camera_math {

// ---- screen fit ----

ScreenFit FitToScreen(float heightOverWidth) {
  // An aspect of 1.65 gives 0.5, so 70 degrees and half a metre of pull-back.
  const float a = std::clamp((heightOverWidth - FIT_SQUARE_ASPECT) / (FIT_TALL_ASPECT - FIT_SQUARE_ASPECT), 0.0f, 1.0f);
  ScreenFit fit;
  fit.fieldOfViewDeg = platform::Lerp(FIT_MIN_FOV_DEG, FIT_MAX_FOV_DEG, a);
  fit.pullBackM = 1.0f - a;
  return fit;
}

ScreenFit FitToScreen(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0) return FitToScreen(1.0f);
  return FitToScreen(static_cast<float>(heightPx) / static_cast<float>(widthPx));
}

// ---- follow ----

ShiftBlend AdvanceShiftBlend(float progress, float current, float fromShift, float toShift, float speedPerSecond,
                             float dt) {
  if (progress == 1.0f) return {progress, current};
  const float p = platform::MoveTowards(progress, 1.0f, speedPerSecond * dt);
  return {p, platform::Lerp(fromShift, toShift, p)};
}

// ---- easing back to the path ----

float ReturnToPathBlend(float v, float dt) {
  const float s = platform::SmoothStep01(dt);
  // This test must precede the snap below: with s at 0, next equals v, and a paused blend would
  // jump to 1.
  if (s <= 0 || v >= 1.0f) return v;
  const float next = v + (1.0f - v) * s;
  if (next == v || 1.0f - next <= RETURN_SNAP) return 1.0f;
  return next;
}

}  // namespace game::camera_math
