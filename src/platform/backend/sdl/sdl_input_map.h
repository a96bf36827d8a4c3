// The pure half of reading SDL input: key codes to the game's keys, and SDL's
// coordinates (window points, top-down; fingers normalised 0..1) to the
// game's pointer space (drawable pixels, origin bottom-left, y up). Kept free
// of SDL state so tests can feed tables through it.
#pragma once

#include <cstdint>

#include "platform/input/input.h"
#include "platform/math/math.h"

namespace platform {

// SDL_Keycode (layout-aware: the key labelled P pauses on any layout) to Key;
// Key::Unknown for keys the game does not use. Keypad digits and keypad
// enter count as their main-block keys.
Key KeyFromSdlKeycode(int32_t keycode);

// A mouse position in window points to the centre of the drawable pixel under
// it. On high-DPI screens the drawable is larger than the window by the
// display scale; both sizes must be positive.
Vec2 WindowPointToPixels(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);

// A finger position normalised over the window (0..1, y down) to pixels.
Vec2 FingerToPixels(float normalizedX, float normalizedY, int drawableWidth, int drawableHeight);

}  // namespace platform
