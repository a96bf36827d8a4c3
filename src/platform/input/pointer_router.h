// Turns the mouse and touch fingers into the one pointer the game knows.
// Whichever source goes down first owns the pointer until it goes up; a
// second finger, or the mouse during a touch, is ignored, so a drag never
// arrives twice and a stray second touch cannot teleport the steering. A
// finger is followed by its id: the first finger down is the pointer until
// that same finger lifts.
#pragma once

#include <cstdint>

#include "platform/math/math.h"

namespace platform {

class Input;

class PointerRouter {
 public:
  enum class Owner : uint8_t { None, Mouse, Finger };

  // ---- mouse (left button) ----
  void MouseDown(Input& input, Vec2 pixels);
  void MouseMove(Input& input, Vec2 pixels);  // hover moves pass while nothing is held
  void MouseUp(Input& input, Vec2 pixels);

  // ---- fingers ----
  void FingerDown(Input& input, int64_t fingerId, Vec2 pixels);
  void FingerMove(Input& input, int64_t fingerId, Vec2 pixels);
  void FingerUp(Input& input, int64_t fingerId, Vec2 pixels);

  // ---- state ----
  // After Input::ReleaseAll (focus lost): nobody owns the pointer any more.
  void Reset() { owner_ = Owner::None; }
  Owner CurrentOwner() const { return owner_; }

 private:
  Owner owner_ = Owner::None;
  int64_t finger_ = 0;  // valid while owner_ == Finger
};

}  // namespace platform
