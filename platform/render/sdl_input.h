#pragma once
// SDL devices onto the game's input: every device speaks through tv::Input's Queue* calls, so the game
// never asks which one spoke.
//
//   tv::SdlInputState state;
//   while (SDL_PollEvent(&e)) switch (tv::MapSdlEvent(e, now, input, state)) { ... }
//
//   mouse (left button), first finger   press / move / release, in window pixels from the top-left
//   arrows, WASD; d-pad, left stick     swipe left / right / up / down (the letters and the d-pad
//   Space; gamepad X or Y               double tap                      are the player's bindings)
//   while a remap waits (keyCapture)    any key or pad button as its own code; Escape and B stay back
//   Enter; gamepad A                    tap, and the Enter key (13) with it
//   Escape, Android back; gamepad B     back key (27)
//   focus lost, minimised, background   pause request (and a held pointer is let go)
//   mouse wheel                         wheel notches at the pointer (natural scrolling undone)
//   each of the above                   first the device it came from (QueueDevice): a mouse or a
//                                       finger is Touch, a key Keyboard, a pad button or stick Gamepad
//   while typing (state.typing)         text input as typed text; Backspace, Enter and Escape as
//                                       their key codes; other keys do nothing
//
// A pure function of the event and the state, so it is tested without a window. Includes SDL: include it
// only from presenter code and its tests.
// Does not: open game controllers (the presenter does on ControllerAdded), or read the clock.

#include <SDL.h>

#include "platform/input/input.h"

namespace tv {

struct SdlInputState {
  Vec2 screen{480, 800};  // window size in pixels (touch positions are fractions of it)
  bool mouseDown = false;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
  Vec2 last;          // last pointer position
  bool stickX = false;  // the left stick is out on that axis: one swipe per push
  bool stickY = false;
  bool typing = false;  // an input field has the focus: the keyboard types
};

enum class SdlEventResult { None, Quit, ControllerAdded, Resized };

SdlEventResult MapSdlEvent(const SDL_Event& event, double now, Input& input, SdlInputState& state);

}  // namespace tv
