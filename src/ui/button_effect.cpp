/*
 * Sets the scale and rotation of its element each frame directly from the clock, so no motion
 * state is carried between frames.
 */
#include "ui/button_effect.h"

#include "platform/scene/time.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/rect_transform.h"

namespace game {

void ButtonEffect::OnCreate() {
  _rectTransform = platform::RectTransform::Of(Node());
  _scale = SCALING_VAL != 0 && SCALING_TIME != 0;
  _rotate = ROTATION_VAL != 0 && ROTATION_TIME != 0;
}

float ButtonEffect::ScaleAt(double t) const {
  // With the default 5 the offset is 2.5, which PingPong folds to 0.5, so the scale is 1 at time 0
  // and shrinks first.
  const float p = platform::PingPong(static_cast<float>(t / SCALING_TIME) + SCALING_TIME * 0.5f, 1);
  return 1 + (0.5f - p) * SCALING_VAL;
}

float ButtonEffect::RotationAt(double t) const {
  const float p = platform::PingPong(static_cast<float>(t / ROTATION_TIME), 1);
  return (0.5f - p) * ROTATION_VAL;
}

void ButtonEffect::OnFrame() {
  platform::RectTransform* rect = _rectTransform.Get();
  if (!rect) return;
  const double t = GetTime().time;
  if (_scale) {
    const float s = ScaleAt(t);
    rect->Node().SetLocalScale({s, s, s});
  }
  if (_rotate) rect->Node().SetLocalRotation(platform::AngleAxis(RotationAt(t), {0, 0, 1}));
}

}  // namespace game
