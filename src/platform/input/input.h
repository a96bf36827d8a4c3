// Input state of one frame, filled by the backend before the frame runs
// (or by a script in headless runs): screen size, the one primary pointer
// (touch finger or mouse), its down/up events of this frame, and keys.
// Positions are pixels with the origin at the bottom-left corner, y up, the
// same space the UI's screen canvas uses.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math/math.h"

namespace platform {

enum class Key : uint8_t {
  Unknown = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Left, Right, Up, Down, Space, Enter, Escape, Backspace, Tab, F11,
  Count
};

// Pixels from each edge of the drawable that the UI keeps clear: a phone's
// notch, rounded corners and home bar. Zero on a desktop window.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

struct PointerEvent {
  enum class Kind : uint8_t { Down, Move, Up };
  Kind kind;
  Vec2 position;  // pixels
};

class Input {
 public:
  // ---- screen ----
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }
  void SetScreenSize(int width, int height) { width_ = width; height_ = height; }
  const ScreenInsets& SafeInsets() const { return insets_; }
  void SetSafeInsets(const ScreenInsets& insets) { insets_ = insets; }

  // ---- pointer ----
  Vec2 PointerPosition() const { return pointer_; }
  bool PointerHeld() const { return held_; }
  bool PointerWentDown() const { return wentDown_; }
  bool PointerWentUp() const { return wentUp_; }
  const std::vector<PointerEvent>& PointerEvents() const { return events_; }

  // ---- keys ----
  bool KeyDown(Key k) const { return Bit(down_, k); }   // went down this frame
  bool KeyHeld(Key k) const { return Bit(held_keys_, k); }
  bool KeyUp(Key k) const { return Bit(up_, k); }       // went up this frame

  // ---- application ----
  // The window lost focus or the app went to the background this frame: the
  // last frame the game runs before the backend stops stepping it.
  bool FocusLost() const { return focusLost_; }

  // ---- feeding (backends and scripted runs) ----
  void BeginFrame();  // clears this-frame events; held state carries over
  void PushPointerDown(Vec2 position);
  void PushPointerMove(Vec2 position);
  void PushPointerUp(Vec2 position);
  void PushKeyDown(Key k);
  void PushKeyUp(Key k);
  void ReleaseAll();  // focus lost: every held key and the pointer go up
  void PushFocusLost() { focusLost_ = true; }

 private:
  static bool Bit(const uint64_t (&bits)[2], Key k) {
    unsigned i = static_cast<unsigned>(k);
    return (bits[i / 64] >> (i % 64)) & 1u;
  }
  static void SetBit(uint64_t (&bits)[2], Key k, bool on) {
    unsigned i = static_cast<unsigned>(k);
    if (on) bits[i / 64] |= (uint64_t{1} << (i % 64));
    else bits[i / 64] &= ~(uint64_t{1} << (i % 64));
  }

  int width_ = 720;
  int height_ = 1280;
  ScreenInsets insets_;
  Vec2 pointer_{0, 0};
  bool held_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
  bool focusLost_ = false;
  std::vector<PointerEvent> events_;
  uint64_t down_[2] = {0, 0};
  uint64_t held_keys_[2] = {0, 0};
  uint64_t up_[2] = {0, 0};
};

}  // namespace platform
