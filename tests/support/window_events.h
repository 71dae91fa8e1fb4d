#pragma once
// The window's events, as SDL hands them to the game, for tests that press keys, pad buttons and the
// mouse through the window's own mapping.
//
//   tv::MapSdlEvent(tv::testing::KeyDown(SDLK_q), now, input, state);
//   tv::MapSdlEvent(tv::testing::PadDown(SDL_CONTROLLER_BUTTON_A), now, input, state);
//   tv::MapSdlEvent(tv::testing::MouseDown(240, 790), now, input, state);

#include <SDL.h>

#include <cstdint>

namespace tv::testing {

inline SDL_Event KeyDown(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

inline SDL_Event PadDown(uint8_t button) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = button;
  return e;
}

// The left button, at a point of the window.
inline SDL_Event MouseDown(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x, e.button.y = y;
  return e;
}

}  // namespace tv::testing
