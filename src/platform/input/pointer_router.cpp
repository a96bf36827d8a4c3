/*
 * Gates device events on owner_ before they reach Input. A down claims a free pointer, and only
 * its owner's up frees it.
 */
#include "platform/input/pointer_router.h"

#include "platform/input/input.h"

namespace platform {

void PointerRouter::MouseDown(Input& input, Vec2 pixels) {
  if (owner_ != Owner::None) return;
  owner_ = Owner::Mouse;
  input.PushPointerDown(pixels);
}

void PointerRouter::MouseMove(Input& input, Vec2 pixels) {
  if (owner_ == Owner::Finger) return;
  input.PushPointerMove(pixels);
}

void PointerRouter::MouseUp(Input& input, Vec2 pixels) {
  // After Reset a late up finds no owner and is dropped here.
  if (owner_ != Owner::Mouse) return;
  owner_ = Owner::None;
  input.PushPointerUp(pixels);
}

void PointerRouter::FingerDown(Input& input, int64_t fingerId, Vec2 pixels) {
  // With finger 7 down, finger 9 is ignored; once 7 lifts, 9 must go down again to steer.
  if (owner_ != Owner::None) return;
  owner_ = Owner::Finger;
  finger_ = fingerId;
  input.PushPointerDown(pixels);
}

void PointerRouter::FingerMove(Input& input, int64_t fingerId, Vec2 pixels) {
  if (owner_ != Owner::Finger || fingerId != finger_) return;
  input.PushPointerMove(pixels);
}

void PointerRouter::FingerUp(Input& input, int64_t fingerId, Vec2 pixels) {
  if (owner_ != Owner::Finger || fingerId != finger_) return;
  owner_ = Owner::None;
  input.PushPointerUp(pixels);
}

}  // namespace platform
