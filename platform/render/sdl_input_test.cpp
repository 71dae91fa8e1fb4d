// Each device's events must reach the game as the same input a finger or the input script gives.
#include "platform/render/sdl_input.h"

#include "platform/input/key_bindings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

namespace tv {
namespace {

// What the game sees over 0.6 s of frames, written out so two inputs compare as text.
std::string Replay(Input& in) {
  // Writes one line per thing seen, led by the frame number, so two inputs match only if the same
  // things happen on the same frames. The device an event came from is not written, which is why
  // the expected side of a case never queues one; lastDevice has a test of its own.
  std::ostringstream out;
  // Both ends count: frames 0 to 36 make 37 calls of BeginFrame, the last at 36/60 = 0.6 s.
  // Everything is queued at time 0, and the later frames are there for gestures that take time to
  // play out.
  for (int f = 0; f <= 36; ++f) {
    in.BeginFrame(f / 60.0);
    // Hold is left out, so a drag is compared by the frame and place of its press and its release,
    // not by the path between them.
    for (const PointerEvent& e : in.pointerEvents())
      if (e.phase != PointerPhase::Hold) out << f << (e.phase == PointerPhase::Press ? " press " : " release ") << e.position.x << "," << e.position.y << "\n";
    // Keys come before text in each frame's lines, so the order of a key and a typed letter within
    // one frame does not affect the comparison; the order among keys does.
    for (int k : in.keys()) out << f << " key " << k << "\n";
    if (!in.text().empty()) out << f << " text " << in.text() << "\n";
    for (const WheelEvent& w : in.wheelEvents())
      out << f << " wheel " << w.position.x << "," << w.position.y << " " << w.notches.x << "," << w.notches.y << "\n";
    if (in.pauseRequested()) out << f << " pause\n";
  }
  return out.str();
}

// Only the key code is filled in and the scancode stays 0, so these tests hold for a mapping that
// goes by key code. No key-up is ever sent: a press alone has to be enough.
SDL_Event Key(SDL_Keycode k, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // The event carries its text in a fixed array, so the copy is bounded by that array's size and
  // always ends in a zero; longer text would be cut.
  std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  return e;
}
SDL_Event Wheel(float dy, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // Only the precise amount is set and the whole-notch field stays 0, so a mapping that read the
  // whole notches would see no movement. A wheel of 1.5 must arrive as 1.5.
  e.wheel.preciseY = dy;
  e.wheel.mouseX = 120, e.wheel.mouseY = 300;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}
SDL_Event Button(uint8_t b) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = b;
  return e;
}
// The value is SDL's raw signed 16-bit reading: negative is left or up, positive is right or down,
// and 0 is the centre.
SDL_Event Axis(uint8_t axis, int16_t v) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = v;
  return e;
}
// SDL_Event is a union in which motion and button events have different layouts, so the type
// decides which member is filled. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL
// made up from a touch.
SDL_Event Mouse(uint32_t type, int x, int y, uint32_t which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x, e.motion.y = y, e.motion.which = which;
  } else {
    e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT, e.button.which = which;
  }
  return e;
}
// Positions are fractions of the window from 0 to 1, unlike the mouse's pixels. The id tells
// fingers apart; the default of 1 lets a press and its release belong together without naming it.
SDL_Event Finger(uint32_t type, float x, float y, SDL_FingerID id = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x, e.tfinger.y = y, e.tfinger.fingerId = id;
  return e;
}
// The event's two data values stay 0; a resize needs them, so its test fills them in afterwards.
SDL_Event Window(uint8_t what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

// One row of a table test: the events go through MapSdlEvent into one Input, expected queues on a
// second, and the two replays must read the same.
struct Case {
  const char* why;
  std::vector<SDL_Event> events;                // all at time 0
  std::function<void(Input&)> expected;         // the same thing said directly
};

TEST(SdlInput, EveryDeviceSpeaksAsTheTouchArea) {
  using D = SwipeDirection;
  // The stick rows bracket two thresholds. 30000 swipes and 9000 does not; after a push 15000
  // still counts as out, so 32000 adds nothing, while 0 arms the stick again. Finger rows scale by
  // the default 480 x 800 window: (0.5, 0.25) is 240, 200 and 0.75 across is 360. When focus goes
  // during a press, the release comes before the pause at the last known position, and the real
  // button-up that follows must add nothing.
  const Case cases[] = {
      {"left arrow", {Key(SDLK_LEFT)}, [](Input& i) { i.QueueSwipe(0, D::Left); }},
      {"D", {Key(SDLK_d)}, [](Input& i) { i.QueueSwipe(0, D::Right); }},
      {"W", {Key(SDLK_w)}, [](Input& i) { i.QueueSwipe(0, D::Up); }},
      {"down arrow", {Key(SDLK_DOWN)}, [](Input& i) { i.QueueSwipe(0, D::Down); }},
      {"space", {Key(SDLK_SPACE)}, [](Input& i) { i.QueueDoubleTap(0); }},
      {"enter", {Key(SDLK_RETURN)}, [](Input& i) { i.QueueTap(0), i.QueueKey(0, kKeyEnter); }},
      {"Q presses the head start", {Key(SDLK_q)}, [](Input& i) { i.QueueKey(0, kKeyHeadStart); }},
      {"E presses the score booster", {Key(SDLK_e)}, [](Input& i) { i.QueueKey(0, kKeyScoreBooster); }},
      {"escape", {Key(SDLK_ESCAPE)}, [](Input& i) { i.QueueKey(0, kKeyBack); }},
      {"android back", {Key(SDLK_AC_BACK)}, [](Input& i) { i.QueueKey(0, kKeyBack); }},
      {"a held key repeats nothing", {Key(SDLK_LEFT), Key(SDLK_LEFT, true)}, [](Input& i) { i.QueueSwipe(0, D::Left); }},
      {"d-pad up", {Button(SDL_CONTROLLER_BUTTON_DPAD_UP)}, [](Input& i) { i.QueueSwipe(0, D::Up); }},
      {"d-pad left", {Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)}, [](Input& i) { i.QueueSwipe(0, D::Left); }},
      {"pad A", {Button(SDL_CONTROLLER_BUTTON_A)}, [](Input& i) { i.QueueTap(0), i.QueueKey(0, kKeyEnter); }},
      {"pad X", {Button(SDL_CONTROLLER_BUTTON_X)}, [](Input& i) { i.QueueDoubleTap(0); }},
      {"pad Y", {Button(SDL_CONTROLLER_BUTTON_Y)}, [](Input& i) { i.QueueDoubleTap(0); }},
      {"pad B", {Button(SDL_CONTROLLER_BUTTON_B)}, [](Input& i) { i.QueueKey(0, kKeyBack); }},
      {"pad LB", {Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)}, [](Input& i) { i.QueueKey(0, kKeyHeadStart); }},
      {"pad RB", {Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}, [](Input& i) { i.QueueKey(0, kKeyScoreBooster); }},
      {"stick pushed right, wobbling, pushed again: one swipe",
       {Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), Axis(SDL_CONTROLLER_AXIS_LEFTX, 15000),
        Axis(SDL_CONTROLLER_AXIS_LEFTX, 32000)},
       [](Input& i) { i.QueueSwipe(0, D::Right); }},
      {"stick down, back to centre, up: two swipes",
       {Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000), Axis(SDL_CONTROLLER_AXIS_LEFTY, 0),
        Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000)},
       [](Input& i) { i.QueueSwipe(0, D::Down), i.QueueSwipe(0, D::Up); }},
      {"a small stick movement is not a swipe", {Axis(SDL_CONTROLLER_AXIS_LEFTX, 9000)}, [](Input&) {}},
      {"mouse press and release",
       {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Mouse(SDL_MOUSEMOTION, 140, 200), Mouse(SDL_MOUSEBUTTONUP, 150, 210)},
       [](Input& i) { i.QueuePress(0, {100, 200}), i.QueueMove(0, {140, 200}), i.QueueRelease(0, {150, 210}); }},
      {"mouse moving without a press is not a drag", {Mouse(SDL_MOUSEMOTION, 10, 10)}, [](Input&) {}},
      {"a finger, in window pixels",
       {Finger(SDL_FINGERDOWN, 0.5f, 0.25f), Finger(SDL_FINGERUP, 0.75f, 0.25f)},
       [](Input& i) { i.QueuePress(0, {240, 200}), i.QueueRelease(0, {360, 200}); }},
      {"a second finger and the touch's mouse echo are ignored",
       {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), Mouse(SDL_MOUSEBUTTONDOWN, 240, 400, SDL_TOUCH_MOUSEID),
        Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2), Finger(SDL_FINGERUP, 0.1f, 0.1f, 2), Finger(SDL_FINGERUP, 0.5f, 0.5f)},
       [](Input& i) { i.QueuePress(0, {240, 400}), i.QueueRelease(0, {240, 400}); }},
      {"the wheel, at the pointer", {Wheel(1.5f)}, [](Input& i) { i.QueueWheel(0, {120, 300}, {0, 1.5f}); }},
      {"natural scrolling undone", {Wheel(-1, true)}, [](Input& i) { i.QueueWheel(0, {120, 300}, {0, 1}); }},
      {"typed text with no field to type in is dropped", {Text("a")}, [](Input&) {}},
      {"focus lost pauses", {Window(SDL_WINDOWEVENT_FOCUS_LOST)}, [](Input& i) { i.QueuePauseRequest(0); }},
      {"minimised pauses", {Window(SDL_WINDOWEVENT_MINIMIZED)}, [](Input& i) { i.QueuePauseRequest(0); }},
      {"focus lost while pressed lets the press go",
       {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Window(SDL_WINDOWEVENT_FOCUS_LOST), Mouse(SDL_MOUSEBUTTONUP, 100, 200)},
       [](Input& i) { i.QueuePress(0, {100, 200}), i.QueueRelease(0, {100, 200}), i.QueuePauseRequest(0); }},
  };
  for (const Case& c : cases) {
    // Both inputs and the state are new for each row, so a held pointer or a pushed stick cannot
    // leak into the next one.
    Input got, want;
    SdlInputState state;  // 480 x 800
    for (const SDL_Event& e : c.events) MapSdlEvent(e, 0, got, state);
    c.expected(want);
    std::string expected = Replay(want);
    // EXPECT rather than ASSERT, so one failing row does not hide the rest; the row's why says
    // which it was.
    EXPECT_EQ(Replay(got), expected) << c.why;
  }
}

// While a field has the focus the keyboard types: letters and arrows do not steer, and the keys that
// edit come through as their codes (Backspace also while held).
TEST(SdlInput, WhileTypingTheKeyboardTypes) {
  Input got, want;
  SdlInputState state;
  // Set by hand here; in the game PumpEvents copies it from the input's textEntry before it polls.
  state.typing = true;
  // A typed letter reaches SDL twice, as a key press and as text. Only the text may count, or
  // typing "a" would also swipe left. The arrow and the space have no text event after them, so
  // they must leave nothing at all.
  for (const SDL_Event& e : {Key(SDLK_a), Text("a"), Key(SDLK_LEFT), Key(SDLK_SPACE), Text("\xC3\xA9"),
                             Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE, true), Key(SDLK_RETURN), Key(SDLK_ESCAPE)})
    MapSdlEvent(e, 0, got, state);
  // Two text events at the same time land in one frame and read as one string, so a single call
  // matches them. The second is a two-byte UTF-8 letter, which must come through whole.
  want.QueueText(0, "a\xC3\xA9");
  // Backspace is there twice, once for the press and once for the repeat, though repeats are
  // dropped when not typing. Enter is the bare key here, without the tap that goes with it
  // elsewhere.
  for (int key : {kKeyBackspace, kKeyBackspace, kKeyEnter, kKeyBack}) want.QueueKey(0, key);
  EXPECT_EQ(Replay(got), Replay(want));
}

// Checked while compiling, so a code that drifts from SDL's stops the build instead of steering
// wrongly. The tests below rely on it when they hand SDL constants straight to BindKey and
// BindButton.
static_assert(kKeyArrowLeft == SDLK_LEFT && kKeyArrowRight == SDLK_RIGHT && kKeyArrowUp == SDLK_UP &&
              kKeyArrowDown == SDLK_DOWN && kKeySpace == SDLK_SPACE &&
              int{kPadLeft} == int{SDL_CONTROLLER_BUTTON_DPAD_LEFT} && int{kPadX} == int{SDL_CONTROLLER_BUTTON_X} &&
              int{kPadRightShoulder} == int{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
              "the bindings use the platform's own key and button numbers");

// A player who moved the lane change to J and L and the hoverboard to the right shoulder steers with
// those; the freed letters do nothing, the arrows still steer, and Enter and Escape are untouched.
// The booster, whose shoulder the hoverboard took, is on X now.
TEST(SdlInput, RemappedKeysAndButtonsSteer) {
  using D = SwipeDirection;
  // A reference to bindings shared by the whole program, not a copy: MapSdlEvent takes no bindings
  // argument, so changing them here is how a remap reaches it.
  KeyBindings& bound = CurrentBindings();
  const KeyBindings saved = bound;
  // Starts from the defaults, so the rows do not depend on what was bound before.
  bound = KeyBindings{};
  ASSERT_TRUE(bound.BindKey(BoundAction::Left, SDLK_j));
  ASSERT_TRUE(bound.BindKey(BoundAction::Right, SDLK_l));
  // The right shoulder belonged to the score booster and X to the hoverboard. Taking a button in
  // use trades places, which the rows for the right shoulder and X check from both sides.
  ASSERT_TRUE(bound.BindButton(BoundAction::Hoverboard, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER));
  const Case cases[] = {
      {"J is now left", {Key(SDLK_j)}, [](Input& i) { i.QueueSwipe(0, D::Left); }},
      {"L is now right", {Key(SDLK_l)}, [](Input& i) { i.QueueSwipe(0, D::Right); }},
      {"A and D are free", {Key(SDLK_a), Key(SDLK_d)}, [](Input&) {}},
      {"the arrows still steer", {Key(SDLK_LEFT)}, [](Input& i) { i.QueueSwipe(0, D::Left); }},
      {"W is still up", {Key(SDLK_w)}, [](Input& i) { i.QueueSwipe(0, D::Up); }},
      {"enter still taps", {Key(SDLK_RETURN)}, [](Input& i) { i.QueueTap(0), i.QueueKey(0, kKeyEnter); }},
      {"right shoulder rides", {Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)}, [](Input& i) { i.QueueDoubleTap(0); }},
      {"X took the booster's place", {Button(SDL_CONTROLLER_BUTTON_X)}, [](Input& i) { i.QueueKey(0, kKeyScoreBooster); }},
      {"B is still back", {Button(SDL_CONTROLLER_BUTTON_B)}, [](Input& i) { i.QueueKey(0, kKeyBack); }},
  };
  for (const Case& c : cases) {
    Input got, want;
    SdlInputState state;
    for (const SDL_Event& e : c.events) MapSdlEvent(e, 0, got, state);
    c.expected(want);
    EXPECT_EQ(Replay(got), Replay(want)) << c.why;
  }
  // Puts back the shared bindings, or the tests that run later would steer with J and L.
  bound = saved;
}

// Between runs the moves step the interface's focus: every way of moving arrives as its kKeyNav key, a
// remapped key too; Enter, A, B and the hoverboard keep their meaning.
TEST(SdlInput, BetweenRunsTheMovesStepTheFocus) {
  KeyBindings& bound = CurrentBindings();
  const KeyBindings saved = bound;
  bound = KeyBindings{};
  ASSERT_TRUE(bound.BindKey(BoundAction::Left, SDLK_j));
  const Case cases[] = {
      {"the arrows", {Key(SDLK_LEFT), Key(SDLK_RIGHT), Key(SDLK_UP), Key(SDLK_DOWN)},
       [](Input& i) {
         // Same order as the four arrow events in this row, since the replay lists keys in the
         // order they arrive.
         for (int k : {kKeyNavLeft, kKeyNavRight, kKeyNavUp, kKeyNavDown}) i.QueueKey(0, k);
       }},
      {"a remapped move and W", {Key(SDLK_j), Key(SDLK_w)}, [](Input& i) { i.QueueKey(0, kKeyNavLeft), i.QueueKey(0, kKeyNavUp); }},
      {"the d-pad", {Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)}, [](Input& i) { i.QueueKey(0, kKeyNavDown); }},
      {"the stick", {Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)}, [](Input& i) { i.QueueKey(0, kKeyNavLeft); }},
      {"enter", {Key(SDLK_RETURN)}, [](Input& i) { i.QueueTap(0), i.QueueKey(0, kKeyEnter); }},
      {"A", {Button(SDL_CONTROLLER_BUTTON_A)}, [](Input& i) { i.QueueTap(0), i.QueueKey(0, kKeyEnter); }},
      {"B", {Button(SDL_CONTROLLER_BUTTON_B)}, [](Input& i) { i.QueueKey(0, kKeyBack); }},
      {"space", {Key(SDLK_SPACE)}, [](Input& i) { i.QueueDoubleTap(0); }},
  };
  for (const Case& c : cases) {
    Input got, want;
    // Only got is told that the moves step the focus. The expected side queues the kKeyNav keys
    // itself, so the row checks the outcome against plain keys.
    got.SetNavigation(true);
    SdlInputState state;
    for (const SDL_Event& e : c.events) MapSdlEvent(e, 0, got, state);
    c.expected(want);
    EXPECT_EQ(Replay(got), Replay(want)) << c.why;
  }
  bound = saved;
}

// While a remap row waits, the next key or button arrives as its own code and steers nothing; Escape
// and B stay the back key so the wait can be left.
TEST(SdlInput, WhileARemapWaitsKeysArriveAsTheirCodes) {
  Input got, want;
  // Capture is a mode of the Input, not of SdlInputState, so MapSdlEvent has to ask the input for
  // it. With it on, the left arrow is its own key code instead of a swipe, and the left shoulder
  // is kPadKeyBase plus its SDL button number.
  got.SetKeyCapture(true);
  SdlInputState state;
  for (const SDL_Event& e : {Key(SDLK_j), Key(SDLK_LEFT), Button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER),
                             Button(SDL_CONTROLLER_BUTTON_A), Key(SDLK_ESCAPE), Button(SDL_CONTROLLER_BUTTON_B)})
    MapSdlEvent(e, 0, got, state);
  for (int key : {static_cast<int>(SDLK_j), static_cast<int>(SDLK_LEFT),
                  kPadKeyBase + SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kKeyBack, kKeyBack})
    want.QueueKey(0, key);
  EXPECT_EQ(Replay(got), Replay(want));
}

// The hints name the device the player used last: each event says its device as it falls due, and a
// stick resting near the middle, a held key's repeats or a controller plugged in change nothing.
TEST(SdlInput, TheLastDeviceUsedIsTheOneThatSpokeLast) {
  using Dev = InputDevice;
  // A table of its own, because a row here ends in a device and not in queued input that could be
  // replayed.
  const struct {
    const char* why;
    std::vector<SDL_Event> events;
    Dev last;
  } cases[] = {
      {"nothing yet: a touch screen's", {}, Dev::Touch},
      {"an arrow key", {Key(SDLK_LEFT)}, Dev::Keyboard},
      {"Escape is the keyboard too", {Key(SDLK_ESCAPE)}, Dev::Keyboard},
      {"a pad button", {Button(SDL_CONTROLLER_BUTTON_A)}, Dev::Gamepad},
      {"the stick pushed out", {Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000)}, Dev::Gamepad},
      {"a key, then the mouse", {Key(SDLK_a), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)}, Dev::Touch},
      {"a finger, then the pad", {Finger(SDL_FINGERDOWN, 0.5f, 0.5f), Button(SDL_CONTROLLER_BUTTON_X)}, Dev::Gamepad},
      {"the pad, then a key", {Button(SDL_CONTROLLER_BUTTON_X), Key(SDLK_SPACE)}, Dev::Keyboard},
      {"the mouse wheel", {Key(SDLK_a), Wheel(-1)}, Dev::Touch},
      {"a key, then the stick at rest", {Key(SDLK_a), Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000)}, Dev::Keyboard},
      {"the pad, then a key's repeat", {Button(SDL_CONTROLLER_BUTTON_X), Key(SDLK_a, true)}, Dev::Gamepad},
  };
  for (const auto& c : cases) {
    Input in;
    SdlInputState state;
    double t = 0;
    for (const SDL_Event& e : c.events) {
      // The event is stamped with the same time the frame below begins at, so it falls due in that
      // very frame. With two events the first plays at 0 and the second at 1/60 s, and the later
      // one decides.
      MapSdlEvent(e, t, in, state);
      in.BeginFrame(t);  // one event a frame: each takes hold at once
      t += 1.0 / 60;
    }
    EXPECT_EQ(in.lastDevice(), c.last) << c.why;
  }
}

TEST(SdlInput, QuitAndResizeAreReportedToThePresenter) {
  Input in;
  SdlInputState state;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(MapSdlEvent(quit, 0, in, state), SdlEventResult::Quit);
  SDL_Event resize = Window(SDL_WINDOWEVENT_SIZE_CHANGED);
  // For a size change SDL puts the new width in data1 and the new height in data2.
  resize.window.data1 = 1080, resize.window.data2 = 1920;
  EXPECT_EQ(MapSdlEvent(resize, 0, in, state), SdlEventResult::Resized);
  // The input learns the new size from the event itself, without waiting for the presenter to pass
  // it on.
  EXPECT_EQ(in.screenSize(), (Vec2{1080, 1920}));
  // Fingers are fractions of the window: after the resize they land in the new pixels.
  MapSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f), 0, in, state);
  // Queued input shows only once a frame begins, so the press cannot be read before this.
  in.BeginFrame(0);
  // Stops the test here if there is no event, since the next line reads the first one.
  ASSERT_FALSE(in.pointerEvents().empty());
  // Half of 1080 and half of 1920; with the old 480 x 800 the finger would have landed at 240,
  // 400.
  EXPECT_EQ(in.pointerEvents()[0].position, (Vec2{540, 960}));
}

}  // namespace
}  // namespace tv
