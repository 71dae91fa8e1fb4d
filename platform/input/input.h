#pragma once
// Input as the game sees it: the full-screen touch area's press, hold and release, key codes, button
// clicks by path and pause requests, the same whichever device (or input script) produced them.
//
//   tv::Input& in = tv::Input::Get();
//   for (const tv::PointerEvent& e : in.pointerEvents())
//     if (!e.consumedByUi && e.phase == tv::PointerPhase::Press) StartSwipe(e.position);
//   if (in.KeyPressed(tv::kKeyBack)) OpenSettings();
//
// Devices call the Queue* functions; gestures (tap, double tap, swipe) are expanded into timed pointer
// moves here, so a keyboard arrow and a finger swipe look alike to the game. Pixel positions have
// their origin at the top-left of the screen. BeginFrame(now) turns what fell due into this frame's
// events; while the pointer is down every frame carries one Hold event with its position.
// Does not: talk to SDL (see the presentation layer), or know about interface widgets (the interface
// marks the events it handled as consumedByUi).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace tv {

constexpr int kKeyBack = 27;
// While an input field has the focus, these end or edit its text.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;
// A keyboard's or pad's press of the run's head-start or score-booster button (no key of a keyboard).
constexpr int kKeyHeadStart = 0x7E000001;
constexpr int kKeyScoreBooster = 0x7E000002;
// Arrows, d-pad and stick while the interface navigates (no run is being steered): they move the
// focus between on-screen buttons instead of swiping.
constexpr int kKeyNavLeft = 0x7E000011;
constexpr int kKeyNavRight = 0x7E000012;
constexpr int kKeyNavUp = 0x7E000013;
constexpr int kKeyNavDown = 0x7E000014;

enum class PointerPhase : uint8_t { Press, Hold, Release };

struct PointerEvent {
  PointerPhase phase;
  Vec2 position;
  bool consumedByUi = false;
  // False for a tap with no place of its own (a key's or a pad button's, at the screen's centre).
  bool placed = true;
};

enum class SwipeDirection : uint8_t { Left, Right, Up, Down };

// The kind of device a player last steered or tapped with, for hints that name its keys or buttons
// ("press Space" to a keyboard, "double tap" to a finger or a mouse).
enum class InputDevice : uint8_t { Touch, Keyboard, Gamepad };

// A turn of the mouse wheel (or a two-finger scroll) over the pointer's position, in notches:
// +y away from the player (toward the top of a list), +x to the right.
struct WheelEvent {
  Vec2 position;
  Vec2 notches;
};

// One queued device event as BeginFrame takes it, for a recorder of runs; a player puts it back with
// Input::QueueRecorded. `text` is a click's object path or typed text, and lives only during the call.
enum class InputEventKind : uint8_t { Press, Move, Release, Key, Click, Pause, Text, Wheel };
struct InputEventView {
  InputEventKind kind;
  Vec2 position;
  int key = 0;
  std::string_view text;
  Vec2 notches;
};
// Called for each event BeginFrame takes, in the order it takes them.
using InputEventTap = void (*)(void* context, const InputEventView& event);

class Input {
 public:
  static Input& Get();
  // Forgets every pending and current event (a new run, a test).
  void Reset();

  // --- devices -----------------------------------------------------------------------------------
  void SetScreenSize(Vec2 pixels) { screen_ = pixels; }
  Vec2 screenSize() const { return screen_; }
  void QueuePress(double time, Vec2 position);
  void QueueMove(double time, Vec2 position);
  void QueueRelease(double time, Vec2 position);
  void QueueKey(double time, int keyCode);
  void QueueClick(double time, std::string objectPath);
  void QueuePauseRequest(double time);
  void QueueWheel(double time, Vec2 position, Vec2 notches);
  // Typed text, UTF-8 (the platform's text input, with its keyboard layout and input method).
  void QueueText(double time, std::string utf8);
  // Gestures at the screen's centre unless a position is given (a tap or double tap given none is
  // marked not placed: it stands for a key or button, not a touch at a spot).
  void QueueTap(double time);
  void QueueTap(double time, Vec2 position);
  void QueueDoubleTap(double time);
  void QueueDoubleTap(double time, Vec2 position);
  void QueueSwipe(double time, SwipeDirection direction);
  void QueueSwipe(double time, SwipeDirection direction, Vec2 from);
  // Which device the events queued after this come from; lastDevice() follows when it falls due. A
  // device queues this before its events (repeats of the same device are dropped here). Gestures
  // say nothing of their device: a keyboard arrow queues a swipe like a finger does.
  void QueueDevice(double time, InputDevice device);

  // --- the frame ---------------------------------------------------------------------------------
  // Moves everything due by `now` (seconds of the input clock) into this frame's events.
  void BeginFrame(double now);
  std::vector<PointerEvent>& pointerEvents() { return pointer_; }
  const std::vector<int>& keys() const { return keys_; }
  const std::vector<WheelEvent>& wheelEvents() const { return wheel_; }
  bool KeyPressed(int keyCode) const;
  const std::vector<std::string>& clicks() const { return clicks_; }
  bool pauseRequested() const { return pause_; }
  // This frame's typed text, in the order it came.
  const std::string& text() const { return text_; }
  // Takes a key out of this frame's keys (the interface used it, so the game must not see it too).
  void DropKey(int keyCode);
  // Set by the interface while an input field has the focus. The devices then type rather than steer:
  // the presenter turns the platform's text input on, and letter and arrow keys stop being swipes.
  void SetTextEntry(bool on) { textEntry_ = on; }
  bool textEntry() const { return textEntry_; }
  // Set by a remap row waiting for its new key: the devices then pass the next key press as its own
  // code (a pad button as kPadKeyBase + its number) instead of steering; Escape stays the back key.
  void SetKeyCapture(bool on) { keyCapture_ = on; }
  bool keyCapture() const { return keyCapture_; }
  // Set by the game while no run is being steered (menus, dialogs, result screens): the devices then
  // queue the arrows, d-pad and stick as kKeyNav* keys, which move the interface's focus, not swipes.
  void SetNavigation(bool on) { navigation_ = on; }
  bool navigation() const { return navigation_; }
  // Touch until a device says otherwise; kept across Reset, as the player's hands do not change.
  InputDevice lastDevice() const { return device_; }
  bool pointerDown() const { return down_; }
  Vec2 pointerPosition() const { return position_; }
  bool HasPending() const { return !pending_.empty(); }

  // --- recording and replaying -------------------------------------------------------------------
  // The tap sees every event BeginFrame takes (null: none). A player queues what was taken before.
  void SetEventTap(InputEventTap tap, void* context) {
    tap_ = tap;
    tapContext_ = context;
  }
  void QueueRecorded(double time, const InputEventView& event);
  // Forgets the queued events only (a player drops the devices' while it plays).
  void DropPending() {
    pending_.clear();
    queuedDevice_ = -1;
  }
  // The pointer as a run found it (a press still held when it started), for a player to restore.
  void SetPointerState(bool down, Vec2 position) {
    down_ = down;
    position_ = position;
  }

 private:
  using Kind = InputEventKind;
  struct Pending {
    double time;
    uint64_t order;
    Kind kind;
    Vec2 position;
    int key = 0;
    std::string path;  // a click's object path, or typed text
    Vec2 notches;
    bool placed = true;
    int8_t device = -1;  // >= 0: only a note of the device (an InputDevice), no event of its own
  };
  void Push(Pending p);
  void TapAt(double time, Vec2 position, bool placed);

  std::vector<Pending> pending_;  // sorted by (time, order)
  uint64_t order_ = 0;
  std::vector<PointerEvent> pointer_;
  std::vector<int> keys_;
  std::vector<WheelEvent> wheel_;
  std::vector<std::string> clicks_;
  std::string text_;
  bool pause_ = false;
  bool textEntry_ = false;
  bool keyCapture_ = false;
  bool navigation_ = false;
  bool down_ = false;
  bool pressedThisFrame_ = false;
  bool placed_ = true;  // the press down now was placed
  InputDevice device_ = InputDevice::Touch;
  int8_t queuedDevice_ = -1;  // the device of the last note queued
  Vec2 position_;
  Vec2 screen_{480, 800};
  InputEventTap tap_ = nullptr;
  void* tapContext_ = nullptr;
};

// Reads an input script: one event a line, `#` comments, times in seconds from start:
//   1.0 tap [X Y] | 2.5 swipe left|right|up|down [X Y] | 3.0 doubletap [X Y] | 4.0 key escape|back|CODE
//   4.5 key left|right|up|down (the arrows between runs: they move the interface's focus)
//   5.0 click PATH | 6.0 press X Y | 6.05 move X Y | 6.1 release X Y | 7.0 pause
//   8.0 text WORDS (typed; the rest of the line, words joined by one space) | 9.0 key enter|backspace
//   10.0 wheel X Y NOTCHES (positive: toward the top of a list)
//   11.0 device touch|keyboard|gamepad (what the following events stand for, for the game's hints)
// The whole file is checked before anything is queued; on a bad line returns false with
// "FILE:LINE: reason" in `error`.
bool LoadInputScript(const std::string& file, Input& input, std::string* error);
bool ParseInputScript(const std::string& text, const std::string& fileLabel, Input& input, std::string* error);

}  // namespace tv
