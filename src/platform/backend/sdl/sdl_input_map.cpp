/*
 * Turns SDL key codes and positions into the game's own: letters and digits by their distance from
 * the first of their run, other keys through a switch, and positions by scaling to the drawable
 * and flipping y.
 */
#include "platform/backend/sdl/sdl_input_map.h"

#include <SDL.h>

namespace platform {

Key KeyFromSdlKeycode(int32_t keycode) {
  // SDL's letter codes are consecutive and Key's letters must be too: SDLK_c is 2 past SDLK_a and
  // gives Key::A + 2.
  if (keycode >= SDLK_a && keycode <= SDLK_z)
    return static_cast<Key>(static_cast<int>(Key::A) + (keycode - SDLK_a));
  if (keycode >= SDLK_0 && keycode <= SDLK_9)
    return static_cast<Key>(static_cast<int>(Key::Num0) + (keycode - SDLK_0));
  switch (keycode) {
    case SDLK_KP_0: return Key::Num0;
    case SDLK_KP_1: return Key::Num1;
    case SDLK_KP_2: return Key::Num2;
    case SDLK_KP_3: return Key::Num3;
    case SDLK_KP_4: return Key::Num4;
    case SDLK_KP_5: return Key::Num5;
    case SDLK_KP_6: return Key::Num6;
    case SDLK_KP_7: return Key::Num7;
    case SDLK_KP_8: return Key::Num8;
    case SDLK_KP_9: return Key::Num9;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_SPACE: return Key::Space;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;  // a phone's back button
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F11: return Key::F11;
    default: return Key::Unknown;
  }
}

Vec2 WindowPointToPixels(float x, float y, int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  float sx = static_cast<float>(drawableWidth) / static_cast<float>(windowWidth);
  float sy = static_cast<float>(drawableHeight) / static_cast<float>(windowHeight);
  // The half point aims at the middle of the window point: with a 720x1280 window and a 1440x2560
  // drawable, (0, 0) becomes (1, 2559).
  return {(x + 0.5f) * sx, static_cast<float>(drawableHeight) - (y + 0.5f) * sy};
}

Vec2 FingerToPixels(float normalizedX, float normalizedY, int drawableWidth, int drawableHeight) {
  // A fraction needs no half-point shift: y 0.25 on a drawable 1280 pixels high gives 960.
  return {normalizedX * static_cast<float>(drawableWidth), (1.0f - normalizedY) * static_cast<float>(drawableHeight)};
}

}  // namespace platform
