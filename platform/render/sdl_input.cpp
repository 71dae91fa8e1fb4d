/*
 * Turns one SDL event at a time into calls on Input, while SdlInputState carries what a single
 * event cannot tell: whether a pointer is held, its last position, the screen size and which stick
 * axes are out. Mouse and finger act as one pointer, so a press from one is ignored while the
 * other holds it. Bound keys and pad buttons go through QueueAction, and the stick joins them at
 * QueueMove. Quit, resize and a new controller are reported to the caller through the result.
 */
#include "platform/render/sdl_input.h"

#include <cmath>

#include "platform/input/key_bindings.h"

namespace tv {
namespace {

constexpr int kStickOut = 20000;   // about 60% of the travel
constexpr int kStickBack = 10000;  // must come back under this before the next swipe

// Ends a held press at its last known position, since the events that lead here carry none. With
// nothing held it queues nothing, so losing focus and then being minimized gives a single release.
void LetGo(double now, Input& input, SdlInputState& s) {
  if (s.mouseDown || s.fingerDown) input.QueueRelease(now, s.last);
  s.mouseDown = s.fingerDown = false;
}

// The fixed keys and buttons, each working unless the player bound it to another action.
int FixedKeyAction(SDL_Keycode key) {
  // Key 0 is SDL's unknown key and must not match an action. The first match in action order wins,
  // and -1 means none.
  for (int a = 0; a < kBoundActions; ++a)
    if (key != 0 && FixedKeyOf(static_cast<BoundAction>(a)) == static_cast<int>(key)) return a;
  return -1;
}

int FixedButtonAction(int button) {
  for (int a = 0; a < kBoundActions; ++a)
    if (FixedButtonOf(static_cast<BoundAction>(a)) == button) return a;
  return -1;
}

// Between runs the moves step the interface's focus; in a run they steer.
void QueueMove(SwipeDirection d, double now, Input& input) {
  if (!input.navigation()) {
    input.QueueSwipe(now, d);
    return;
  }
  // Indexed by the value of SwipeDirection, so this order must follow that enum's.
  constexpr int kNav[] = {kKeyNavLeft, kKeyNavRight, kKeyNavUp, kKeyNavDown};
  input.QueueKey(now, kNav[static_cast<int>(d)]);
}

// Expects an index of zero or more; MapSdlEvent filters out the -1 of a failed lookup first.
void QueueAction(int action, double now, Input& input) {
  switch (static_cast<BoundAction>(action)) {
    case BoundAction::Left: QueueMove(SwipeDirection::Left, now, input); break;
    case BoundAction::Right: QueueMove(SwipeDirection::Right, now, input); break;
    case BoundAction::Up: QueueMove(SwipeDirection::Up, now, input); break;
    case BoundAction::Down: QueueMove(SwipeDirection::Down, now, input); break;
    case BoundAction::Hoverboard: input.QueueDoubleTap(now); break;
    case BoundAction::HeadStart: input.QueueKey(now, kKeyHeadStart); break;
    case BoundAction::ScoreBooster: input.QueueKey(now, kKeyScoreBooster); break;
  }
}

// Enter and the pad's A: a tap, and the Enter key beside it for what a keyboard or a pad cannot tap
// (a button on the screen the game lets them press).
void ConfirmTap(double now, Input& input) {
  input.QueueTap(now);
  input.QueueKey(now, kKeyEnter);
}

}  // namespace

SdlEventResult MapSdlEvent(const SDL_Event& e, double now, Input& input, SdlInputState& s) {
  switch (e.type) {
    case SDL_QUIT:
      return SdlEventResult::Quit;

    case SDL_MOUSEBUTTONDOWN:
      // Touches also arrive as synthetic mouse events; the finger events already speak for them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || s.fingerDown) break;
      s.mouseDown = true;
      s.last = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      input.QueueDevice(now, InputDevice::Touch);
      input.QueuePress(now, s.last);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
      s.last = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
      input.QueueMove(now, s.last);
      break;
    case SDL_MOUSEBUTTONUP:
      // A release counts only if its press was taken. After LetGo has ended the press, the late
      // button-up is dropped here and no second release is queued.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
      s.mouseDown = false;
      s.last = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
      input.QueueRelease(now, s.last);
      break;

    case SDL_FINGERDOWN:
      if (s.fingerDown || s.mouseDown) break;  // the first finger drives the touch area
      s.fingerDown = true;
      s.finger = e.tfinger.fingerId;
      // SDL gives touch positions as fractions of the window, so they are scaled by the stored
      // screen size: 0.5 on a width of 480 becomes 240.
      s.last = {e.tfinger.x * s.screen.x, e.tfinger.y * s.screen.y};
      input.QueueDevice(now, InputDevice::Touch);
      input.QueuePress(now, s.last);
      break;
    case SDL_FINGERMOTION:
      if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
      s.last = {e.tfinger.x * s.screen.x, e.tfinger.y * s.screen.y};
      input.QueueMove(now, s.last);
      break;
    case SDL_FINGERUP:
      // Lifting another finger does not end the press of the one being followed.
      if (!s.fingerDown || e.tfinger.fingerId != s.finger) break;
      s.fingerDown = false;
      s.last = {e.tfinger.x * s.screen.x, e.tfinger.y * s.screen.y};
      input.QueueRelease(now, s.last);
      break;

    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      const bool flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
      const Vec2 notches{e.wheel.preciseX, e.wheel.preciseY};
      input.QueueDevice(now, InputDevice::Touch);
      // A flipped wheel reports its values negated, so they are turned back: -1.5 notches become
      // 1.5.
      input.QueueWheel(now, {static_cast<float>(e.wheel.mouseX), static_cast<float>(e.wheel.mouseY)},
                       flipped ? Vec2{0.f - notches.x, 0.f - notches.y} : notches);  // 0 - x: no -0
      break;
    }
    case SDL_TEXTINPUT:
      if (s.typing) input.QueueText(now, e.text.text);
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode k = e.key.keysym.sym;
      // Repeats are left out, so holding a key does not keep naming the keyboard as the device in
      // use.
      if (!e.key.repeat) input.QueueDevice(now, InputDevice::Keyboard);
      if (s.typing) {
        // Backspace is tested before the repeat check, which would otherwise stop it after one
        // character.
        if (k == SDLK_BACKSPACE) input.QueueKey(now, kKeyBackspace);  // held, it repeats
        else if (e.key.repeat) break;
        else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) input.QueueKey(now, kKeyEnter);
        else if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) input.QueueKey(now, kKeyBack);
        break;
      }
      if (e.key.repeat) break;  // a held key is one press
      // Handled before key capture, so Escape still means back while a key is being captured and
      // is not passed on as a captured key.
      if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
        input.QueueKey(now, kKeyBack);
        break;
      }
      if (input.keyCapture()) {
        input.QueueKey(now, static_cast<int>(k));
        break;
      }
      const KeyBindings& bound = CurrentBindings();
      // The player's bindings are asked first, then the fixed keys. Enter confirms only when
      // neither claims it, so an Enter bound to an action performs that action alone.
      int action = bound.ActionOfKey(static_cast<int>(k));
      if (action < 0) action = FixedKeyAction(k);
      if (action >= 0) QueueAction(action, now, input);
      else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) ConfirmTap(now, input);
      break;
    }

    case SDL_CONTROLLERDEVICEADDED:
      return SdlEventResult::ControllerAdded;
    case SDL_CONTROLLERBUTTONDOWN: {
      const int b = e.cbutton.button;
      input.QueueDevice(now, InputDevice::Gamepad);
      if (b == SDL_CONTROLLER_BUTTON_B) {
        input.QueueKey(now, kKeyBack);
        break;
      }
      if (input.keyCapture()) {
        // While capturing, a button is queued as kPadKeyBase plus its number. A is swallowed, and
        // B has already gone out as back.
        if (b != SDL_CONTROLLER_BUTTON_A) input.QueueKey(now, kPadKeyBase + b);
        break;
      }
      const KeyBindings& bound = CurrentBindings();
      int action = bound.ActionOfButton(b);
      if (action < 0) action = FixedButtonAction(b);
      if (action >= 0) QueueAction(action, now, input);
      else if (b == SDL_CONTROLLER_BUTTON_A) ConfirmTap(now, input);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int v = e.caxis.value;
      bool horizontal = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      if (!horizontal && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY) break;
      // A reference, so the code below updates the latch of whichever axis moved; each axis swipes
      // independently.
      bool& out = horizontal ? s.stickX : s.stickY;
      // The gap between the two limits stops a wavering stick from repeating: 21000 moves once,
      // 15000 changes nothing, 9000 re-arms the axis, and the next 21000 moves again.
      if (!out && std::abs(v) >= kStickOut) {
        out = true;
        // SDL's stick y grows downward, like the screen.
        SwipeDirection dir = horizontal ? (v < 0 ? SwipeDirection::Left : SwipeDirection::Right)
                                        : (v < 0 ? SwipeDirection::Up : SwipeDirection::Down);
        input.QueueDevice(now, InputDevice::Gamepad);
        QueueMove(dir, now, input);
      } else if (out && std::abs(v) < kStickBack) {
        out = false;
      }
      break;
    }

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // A press held across the switch would never see its release.
          LetGo(now, input, s);
          input.QueuePauseRequest(now);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Kept here as well as in Input, because finger positions are scaled by it.
          s.screen = {static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)};
          input.SetScreenSize(s.screen);
          return SdlEventResult::Resized;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      LetGo(now, input, s);
      input.QueuePauseRequest(now);
      break;
    default:
      break;
  }
  return SdlEventResult::None;
}

}  // namespace tv
