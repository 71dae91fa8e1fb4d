/*
 * Turns timed device events into per-frame lists that the game polls. The Queue functions put
 * entries into one list sorted by due time, with gestures first broken up into presses, moves and
 * releases. BeginFrame then takes the entries that have come due, tracks whether the pointer is
 * down and where, and fills the lists, which last until the next BeginFrame or Reset. The script
 * reader at the end checks a whole text first and then goes through the same Queue functions, so
 * scripted and device input meet in one path.
 */
#include "platform/input/input.h"
#include "platform/scene/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace tv {

namespace {
constexpr double kTapHold = 0.05;       // press to release of a tap
// Must stay longer than kTapHold, or the second press would come before the first release.
constexpr double kDoubleTapGap = 0.15;  // first press to second press
// Over six steps this gives a move about every 17 ms, roughly one per frame at 60 frames a second.
constexpr double kSwipeTime = 0.1;
constexpr int kSwipeSteps = 6;          // intermediate positions of a synthetic swipe
}  // namespace

Input& Input::Get() {
  static Input input;
  return input;
}

// Screen size, navigation mode, event tap and last device survive a reset. queuedDevice_ goes back
// to -1 because a note still pending has just been dropped: without that, queueing the same device
// again would be taken for a repeat and device_ would never learn of it.
void Input::Reset() {
  pending_.clear();
  pointer_.clear();
  keys_.clear();
  wheel_.clear();
  clicks_.clear();
  text_.clear();
  pause_ = down_ = pressedThisFrame_ = textEntry_ = keyCapture_ = false;
  queuedDevice_ = -1;
}

// The order stamp breaks ties, so events with equal times come out as they were queued. Insertion
// by time is needed because gestures queue ahead: a tap at 1.0 queues its release for 1.05, and a
// key queued afterwards for 1.02 must land between the two.
void Input::Push(Pending p) {
  p.order = order_++;
  auto at = std::upper_bound(pending_.begin(), pending_.end(), p, [](const Pending& a, const Pending& b) {
    return a.time != b.time ? a.time < b.time : a.order < b.order;
  });
  pending_.insert(at, std::move(p));
}

// The text is copied because the view it comes in is valid only during the recorder's call.
void Input::QueueRecorded(double t, const InputEventView& e) {
  Push({t, 0, e.kind, e.position, e.key, std::string(e.text), e.notches});
}

void Input::QueuePress(double t, Vec2 p) { Push({t, 0, Kind::Press, p}); }
void Input::QueueMove(double t, Vec2 p) { Push({t, 0, Kind::Move, p}); }
void Input::QueueRelease(double t, Vec2 p) { Push({t, 0, Kind::Release, p}); }
void Input::QueueKey(double t, int key) { Push({t, 0, Kind::Key, {}, key}); }
void Input::QueueClick(double t, std::string path) { Push({t, 0, Kind::Click, {}, 0, std::move(path)}); }
void Input::QueuePauseRequest(double t) { Push({t, 0, Kind::Pause, {}}); }
void Input::QueueWheel(double t, Vec2 p, Vec2 notches) { Push({t, 0, Kind::Wheel, p, 0, {}, notches}); }
void Input::QueueText(double t, std::string utf8) { Push({t, 0, Kind::Text, {}, 0, std::move(utf8)}); }

// Repeats are judged against the last note queued, not against device_, which may lag behind while
// a note waits to fall due. Kind::Pause merely fills the field: BeginFrame looks at `device` first
// and skips the note before it could count as a pause.
void Input::QueueDevice(double t, InputDevice device) {
  const auto code = static_cast<int8_t>(device);
  if (code == queuedDevice_) return;
  queuedDevice_ = code;
  Pending note{t, 0, Kind::Pause, {}};
  note.device = code;
  Push(std::move(note));
}

void Input::QueueTap(double t) { TapAt(t, screen_ * 0.5f, false); }
void Input::QueueTap(double t, Vec2 p) { TapAt(t, p, true); }
// Both halves are queued at once, so a tap at 1.0 is complete with its release at 1.05 and needs
// no later call. BeginFrame reads the placed mark from the press.
void Input::TapAt(double t, Vec2 p, bool placed) {
  Pending press{t, 0, Kind::Press, p};
  press.placed = placed;
  Push(std::move(press));
  Pending release{t + kTapHold, 0, Kind::Release, p};
  release.placed = placed;
  Push(std::move(release));
}
// With t = 1.0 the presses fall at 1.0 and 1.15 and the releases at 1.05 and 1.2.
void Input::QueueDoubleTap(double t) {
  QueueTap(t);
  QueueTap(t + kDoubleTapGap);
}
void Input::QueueDoubleTap(double t, Vec2 p) {
  QueueTap(t, p);
  QueueTap(t + kDoubleTapGap, p);
}
void Input::QueueSwipe(double t, SwipeDirection d) { QueueSwipe(t, d, screen_ * 0.5f); }
void Input::QueueSwipe(double t, SwipeDirection d, Vec2 from) {
  // A quarter of the screen's width sideways, or of its height up or down, over 0.1 s.
  Vec2 delta;
  // Pixel y grows downward, so up is the negative direction. On a 480 by 800 screen, left is -120
  // in x and up is -200 in y.
  switch (d) {
    case SwipeDirection::Left: delta = {-screen_.x * 0.25f, 0}; break;
    case SwipeDirection::Right: delta = {screen_.x * 0.25f, 0}; break;
    case SwipeDirection::Up: delta = {0, -screen_.y * 0.25f}; break;
    case SwipeDirection::Down: delta = {0, screen_.y * 0.25f}; break;
  }
  QueuePress(t, from);
  // Starts at step 1 because the press already stands at `from`. A left swipe from x = 240 with a
  // delta of -120 moves to 220, 200 and so on, down to 120.
  for (int i = 1; i <= kSwipeSteps; ++i) {
    float k = static_cast<float>(i) / kSwipeSteps;
    QueueMove(t + kSwipeTime * k, from + delta * k);
  }
  QueueRelease(t + kSwipeTime + 1e-4, from + delta);
}

// The previous frame's lists are emptied first, so whatever the game did not read by now is gone.
// Several moves due in one frame merge into one position, reported by the Hold at the end.
void Input::BeginFrame(double now) {
  pointer_.clear();
  keys_.clear();
  wheel_.clear();
  clicks_.clear();
  text_.clear();
  pause_ = false;
  pressedThisFrame_ = false;
  size_t n = 0;
  // The small slack keeps an event from slipping a frame when `now` is a rounding error short of
  // its time.
  for (; n < pending_.size() && pending_[n].time <= now + 1e-9; ++n) {
    Pending& p = pending_[n];
    if (p.device >= 0) {  // not an event: recorders and the game see nothing but lastDevice()
      device_ = static_cast<InputDevice>(p.device);
      continue;
    }
    // Runs before the switch, since a click's path is moved out there and the view points into it.
    // The callback must not queue or drop events: `p` refers into pending_, which would change
    // under the loop.
    if (tap_) tap_(tapContext_, {p.kind, p.position, p.key, p.path, p.notches});
    switch (p.kind) {
      case Kind::Press:
        // Closes the old press at its last known position, so the game never gets two presses
        // without a release between them.
        if (down_) pointer_.push_back({PointerPhase::Release, position_});  // a lost release
        down_ = true;
        pressedThisFrame_ = true;
        position_ = p.position;
        placed_ = p.placed;
        pointer_.push_back({PointerPhase::Press, p.position, false, placed_});
        break;
      case Kind::Move:
        // Moves with the pointer up are ignored; there is no hover.
        if (down_) position_ = p.position;
        break;
      case Kind::Release:
        // A release without a press, for example one whose press was forgotten by Reset, gives no
        // event.
        if (!down_) break;
        position_ = p.position;
        // The last position is reported as a hold first, so a quick swipe still shows its travel.
        if (!pressedThisFrame_) pointer_.push_back({PointerPhase::Hold, position_, false, placed_});
        pointer_.push_back({PointerPhase::Release, p.position, false, placed_});
        down_ = false;
        break;
      case Kind::Key: keys_.push_back(p.key); break;
      case Kind::Click: clicks_.push_back(std::move(p.path)); break;
      case Kind::Pause: pause_ = true; break;
      case Kind::Text: text_ += p.path; break;
      case Kind::Wheel: wheel_.push_back({p.position, p.notches}); break;
    }
  }
  // The list is sorted, so the entries taken are exactly its first n and can go in one erase.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
  // The frame of the press itself carries no Hold; holding is reported from the next frame on.
  if (down_ && !pressedThisFrame_) pointer_.push_back({PointerPhase::Hold, position_});
}

bool Input::KeyPressed(int keyCode) const {
  return std::find(keys_.begin(), keys_.end(), keyCode) != keys_.end();
}

// Removes all presses of this key in the current frame; those still pending are untouched.
void Input::DropKey(int keyCode) { std::erase(keys_, keyCode); }

// --- input scripts ------------------------------------------------------------------------------

namespace {

// The whole word must be a finite number: "12x" leaves a rest, "nan" and "inf" fail isfinite, and
// "1e999" sets errno. strtod does not clear errno itself, hence the reset before it. `out` may be
// overwritten even when the answer is false.
bool ParseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && errno == 0 && std::isfinite(out);
}

struct ScriptLine {
  int line;
  std::vector<std::string> words;
};

}  // namespace

bool ParseInputScript(const std::string& text, const std::string& label, Input& input, std::string* error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // First pass: check everything, remember actions; only a fully valid script is queued.
  struct Action {
    double time;
    std::string verb;
    // Holds one element for a click (its path) or text (the joined words), and stays empty for the
    // other verbs.
    std::vector<std::string> args;
    Vec2 pos;
    bool hasPos;
    // A key code, or for `device` the number of the InputDevice.
    int key;
    SwipeDirection dir;
    float wheel;
  };
  std::vector<Action> actions;
  auto fail = [&](const std::string& why) {
    if (error) *error = label + ":" + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Cuts at the first # anywhere in the line, so neither a click path nor typed text can contain
    // one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    std::istringstream ws(raw);
    std::vector<std::string> w;
    for (std::string x; ws >> x;) w.push_back(x);
    if (w.empty()) continue;
    Action a{};
    if (!ParseNumber(w[0], a.time) || a.time < 0) return fail("expected a time in seconds, got '" + w[0] + "'");
    if (w.size() < 2) return fail("expected an event after the time");
    a.verb = w[1];
    std::vector<std::string> args(w.begin() + 2, w.end());
    // Accepts exactly two words from index `at` on, or none if the position is optional. So "tap"
    // and "tap 10 20" pass while "tap 10" fails; a swipe starts at 1, behind its direction.
    auto readPos = [&](size_t at, bool required) -> bool {
      if (args.size() == at && !required) return true;
      if (args.size() != at + 2) return false;
      double x, y;
      if (!ParseNumber(args[at], x) || !ParseNumber(args[at + 1], y)) return false;
      a.pos = {static_cast<float>(x), static_cast<float>(y)};
      a.hasPos = true;
      return true;
    };
    if (a.verb == "tap" || a.verb == "doubletap") {
      if (!readPos(0, false)) return fail(a.verb + " takes no arguments or X Y in pixels");
    } else if (a.verb == "swipe") {
      if (args.empty()) return fail("swipe needs a direction: left, right, up or down");
      const std::string& d = args[0];
      if (d == "left") a.dir = SwipeDirection::Left;
      else if (d == "right") a.dir = SwipeDirection::Right;
      else if (d == "up") a.dir = SwipeDirection::Up;
      else if (d == "down") a.dir = SwipeDirection::Down;
      else return fail("unknown swipe direction '" + d + "'");
      if (!readPos(1, false)) return fail("swipe takes a direction and optionally X Y in pixels");
    } else if (a.verb == "press" || a.verb == "move" || a.verb == "release") {
      if (!readPos(0, true)) return fail(a.verb + " needs X Y in pixels");
    } else if (a.verb == "key") {
      if (args.size() != 1)
        return fail("key needs one key: escape, back, enter, backspace, headstart, booster, left, right, up, down or a key code");
      // A number counts as a raw code if it is whole and below a million, so "27" equals "escape"
      // and "1" is code 1, not the character '1'. Larger codes such as kKeyNavLeft can be given by
      // name only.
      double code;
      if (args[0] == "escape" || args[0] == "back") a.key = kKeyBack;
      else if (args[0] == "enter") a.key = kKeyEnter;
      else if (args[0] == "backspace") a.key = kKeyBackspace;
      else if (args[0] == "headstart") a.key = kKeyHeadStart;
      else if (args[0] == "booster") a.key = kKeyScoreBooster;
      else if (args[0] == "left") a.key = kKeyNavLeft;
      else if (args[0] == "right") a.key = kKeyNavRight;
      else if (args[0] == "up") a.key = kKeyNavUp;
      else if (args[0] == "down") a.key = kKeyNavDown;
      else if (ParseNumber(args[0], code) && code >= 0 && code == std::floor(code) && code < 1e6) a.key = static_cast<int>(code);
      else return fail("unknown key '" + args[0] + "'");
    } else if (a.verb == "click") {
      if (args.size() != 1) return fail("click needs one object path");
      a.args = args;
    } else if (a.verb == "pause") {
      if (!args.empty()) return fail("pause takes no arguments");
    } else if (a.verb == "wheel") {
      double x, y, notches;
      if (args.size() != 3 || !ParseNumber(args[0], x) || !ParseNumber(args[1], y) || !ParseNumber(args[2], notches)) {
        return fail("wheel needs X Y in pixels and the notches turned");
      }
      a.pos = {static_cast<float>(x), static_cast<float>(y)};
      // Only vertical turns can be scripted; the sideways part is queued as 0.
      a.wheel = static_cast<float>(notches);
    } else if (a.verb == "device") {
      if (args.size() != 1 || (args[0] != "touch" && args[0] != "keyboard" && args[0] != "gamepad"))
        return fail("device needs one of touch, keyboard or gamepad");
      // These numbers follow the order of InputDevice and are cast back to it below, so both must
      // change together.
      a.key = args[0] == "touch" ? 0 : args[0] == "keyboard" ? 1 : 2;
    } else if (a.verb == "text") {
      if (args.empty()) return fail("text needs the words to type");
      std::string words;
      for (const std::string& word : args) words += (words.empty() ? "" : " ") + word;
      a.args = {std::move(words)};
    } else {
      return fail("unknown event '" + a.verb + "'");
    }
    actions.push_back(std::move(a));
  }
  // Nothing here can fail, which keeps a script all or nothing. Gestures without a position are
  // placed by the screen size known at this moment, so SetScreenSize has to come before the script
  // is read.
  for (auto& a : actions) {
    if (a.verb == "tap") a.hasPos ? input.QueueTap(a.time, a.pos) : input.QueueTap(a.time);
    else if (a.verb == "doubletap") a.hasPos ? input.QueueDoubleTap(a.time, a.pos) : input.QueueDoubleTap(a.time);
    else if (a.verb == "swipe") a.hasPos ? input.QueueSwipe(a.time, a.dir, a.pos) : input.QueueSwipe(a.time, a.dir);
    else if (a.verb == "press") input.QueuePress(a.time, a.pos);
    else if (a.verb == "move") input.QueueMove(a.time, a.pos);
    else if (a.verb == "release") input.QueueRelease(a.time, a.pos);
    else if (a.verb == "key") input.QueueKey(a.time, a.key);
    else if (a.verb == "click") input.QueueClick(a.time, a.args[0]);
    else if (a.verb == "pause") input.QueuePauseRequest(a.time);
    else if (a.verb == "text") input.QueueText(a.time, a.args[0]);
    else if (a.verb == "wheel") input.QueueWheel(a.time, a.pos, {0, a.wheel});
    else if (a.verb == "device") input.QueueDevice(a.time, static_cast<InputDevice>(a.key));
  }
  return true;
}

bool LoadInputScript(const std::string& file, Input& input, std::string* error) {
  // The parser names the file and line itself.
  return LoadTextFile(
      file, [&](std::string_view text, std::string* why) { return ParseInputScript(std::string(text), file, input, why); }, error,
      {"input script", true});
}

}  // namespace tv
