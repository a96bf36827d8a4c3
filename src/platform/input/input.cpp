/*
 * Turns pushed device events into flags for one frame plus held state that outlasts it. BeginFrame
 * must run before a frame's pushes, since it wipes the flags and the event list.
 */
#include "platform/input/input.h"

namespace platform {

void Input::BeginFrame() {
  events_.clear();
  wentDown_ = wentUp_ = false;
  focusLost_ = false;
  down_[0] = down_[1] = 0;
  up_[0] = up_[1] = 0;
}

void Input::PushPointerDown(Vec2 p) {
  pointer_ = p;
  held_ = true;
  wentDown_ = true;
  events_.push_back({PointerEvent::Kind::Down, p});
}

void Input::PushPointerMove(Vec2 p) {
  pointer_ = p;
  events_.push_back({PointerEvent::Kind::Move, p});
}

void Input::PushPointerUp(Vec2 p) {
  if (!held_) return;  // an up without a down (focus games) is dropped
  pointer_ = p;
  held_ = false;
  wentUp_ = true;
  events_.push_back({PointerEvent::Kind::Up, p});
}

void Input::PushKeyDown(Key k) {
  // Tested before the held bit is set; in the other order no press would register.
  if (!KeyHeld(k)) SetBit(down_, k, true);  // auto-repeat is not a new press
  SetBit(held_keys_, k, true);
}

void Input::PushKeyUp(Key k) {
  if (KeyHeld(k)) SetBit(up_, k, true);
  SetBit(held_keys_, k, false);
}

void Input::ReleaseAll() {
  if (held_) PushPointerUp(pointer_);
  // Starts at 1 to skip Key::Unknown. PushKeyUp reports only keys that were held.
  for (unsigned i = 1; i < static_cast<unsigned>(Key::Count); ++i) PushKeyUp(static_cast<Key>(i));
}

}  // namespace platform
