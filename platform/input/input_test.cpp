/*
 * Drives separate Input objects through queued events and scripts, with frame times chosen by
 * hand, so no clock or device is involved and the shared instance stays untouched. Most tests
 * parse a short script, call BeginFrame and compare that frame's lists.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// What one BeginFrame produced: the pointer phases in order, and the position of the frame's last
// pointer event.
struct Frame {
  std::vector<PointerPhase> phases;
  Vec2 last;
};

// Steps the input at 60 frames a second and records what each frame carried.
std::vector<Frame> StepFrames(Input& in, double seconds) {
  std::vector<Frame> frames;
  // The first frame is at 1/60 s, not 0, so events queued for time 0 arrive in it.
  for (int f = 1; f <= static_cast<int>(seconds * 60); ++f) {
    in.BeginFrame(f / 60.0);
    Frame fr;
    for (auto& e : in.pointerEvents()) {
      fr.phases.push_back(e.phase);
      fr.last = e.position;
    }
    frames.push_back(fr);
  }
  return frames;
}

TEST(InputScript, GesturesBecomePointerEvents) {
  Input in;
  std::string err;
  // The swipe ends at 0.2001, well before the tap at 0.5; an overlap would make the tap's press
  // force an early release. The comment line and the blank line must be skipped without an error.
  ASSERT_TRUE(ParseInputScript("0.1 swipe left\n# note\n\n0.5 tap 10 20\n", "s.txt", in, &err)) << err;
  auto frames = StepFrames(in, 1.0);
  int presses = 0, releases = 0;
  Vec2 swipeEnd;
  for (auto& f : frames)
    for (size_t i = 0; i < f.phases.size(); ++i) {
      presses += f.phases[i] == PointerPhase::Press;
      if (f.phases[i] == PointerPhase::Release) {
        // The first release belongs to the swipe. It is the last pointer event of its frame, so
        // `last` is where the swipe ended.
        if (releases == 0) swipeEnd = f.last;
        ++releases;
      }
    }
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(releases, 2);
  EXPECT_FLOAT_EQ(swipeEnd.x, 240 - 120);  // a quarter of the 480-pixel width to the left
  EXPECT_FLOAT_EQ(swipeEnd.y, 400);
}

TEST(InputScript, HoldEveryFrameWhileDown) {
  Input in;
  in.QueuePress(0.0, {5, 5});
  in.QueueRelease(0.1, {5, 5});
  // The release at 0.1 falls due in frame 6, which carries a Hold and then the Release. Frames 7
  // to 12 are empty.
  auto frames = StepFrames(in, 0.2);
  // Frame 1 presses; frames up to the release hold.
  ASSERT_EQ(frames[0].phases, std::vector<PointerPhase>{PointerPhase::Press});
  EXPECT_EQ(frames[1].phases, std::vector<PointerPhase>{PointerPhase::Hold});
  EXPECT_TRUE(frames.back().phases.empty());
}

// The first case has a good line before the bad one, which shows that a valid line is not queued
// either when a later one fails. "nan" is a number to strtod and is refused by the finite check.
TEST(InputScript, BadLinesNameFileAndLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"1 tap\nx tap\n", "s.txt:2: expected a time in seconds, got 'x'"},
      {"1 swipe sideways\n", "s.txt:1: unknown swipe direction 'sideways'"},
      {"1 jump\n", "s.txt:1: unknown event 'jump'"},
      {"1 press 10\n", "s.txt:1: press needs X Y in pixels"},
      {"-1 tap\n", "s.txt:1: expected a time in seconds, got '-1'"},
      {"1 key banana\n", "s.txt:1: unknown key 'banana'"},
      {"2\n", "s.txt:1: expected an event after the time"},
      {"1 tap 10 nan\n", "s.txt:1: tap takes no arguments or X Y in pixels"},
      {"1 device mouse\n", "s.txt:1: device needs one of touch, keyboard or gamepad"},
  };
  for (auto& c : cases) {
    Input in;
    std::string err;
    EXPECT_FALSE(ParseInputScript(c.script, "s.txt", in, &err)) << c.script;
    EXPECT_EQ(err, c.error);
    EXPECT_FALSE(in.HasPending()) << "nothing is queued from a bad script";
  }
}

TEST(InputScript, KeysClicksAndPause) {
  Input in;
  std::string err;
  ASSERT_TRUE(ParseInputScript("0 key escape\n0 click MainGame/PageShop/ButtonBack\n0 pause\n0 key left\n0 key down\n",
                                "s", in, &err));
  // An event due exactly at the frame's time is taken in that frame.
  in.BeginFrame(0);
  EXPECT_TRUE(in.KeyPressed(kKeyBack));
  EXPECT_TRUE(in.KeyPressed(kKeyNavLeft));  // the arrows between runs, not swipes
  EXPECT_TRUE(in.KeyPressed(kKeyNavDown));
  EXPECT_TRUE(in.pointerEvents().empty());
  ASSERT_EQ(in.clicks().size(), 1u);
  EXPECT_EQ(in.clicks()[0], "MainGame/PageShop/ButtonBack");
  EXPECT_TRUE(in.pauseRequested());
  // Nothing is left to take, so this shows that keys last for a single frame.
  in.BeginFrame(1);
  EXPECT_FALSE(in.KeyPressed(kKeyBack));
}

// A script stands for a keyboard or a pad player by saying so: the device changes when its line falls
// due, and the note is no event of its own.
TEST(InputScript, ADeviceLineChangesTheLastDeviceWhenItFallsDue) {
  Input in;
  std::string err;
  ASSERT_TRUE(ParseInputScript("1 device keyboard\n1 swipe left\n2 device gamepad\n3 device touch\n", "s", in, &err))
      << err;
  int recorded = 0;
  // The tap is a plain function pointer, so the lambda captures nothing and reaches the counter
  // through the context pointer.
  in.SetEventTap([](void* n, const InputEventView&) { ++*static_cast<int*>(n); }, &recorded);
  const struct {
    double at;
    InputDevice last;
  } frames[] = {{0.5, InputDevice::Touch}, {1, InputDevice::Keyboard}, {2, InputDevice::Gamepad}, {3, InputDevice::Touch}};
  for (const auto& f : frames) {
    // The frame at 1 takes the device note and the swipe's press. The moves and the release, due
    // up to 1.1001, wait for the frame at 2.
    in.BeginFrame(f.at);
    EXPECT_EQ(in.lastDevice(), f.last) << f.at;
  }
  EXPECT_EQ(recorded, 8) << "the swipe's press, six moves and release; no device notes";
}

TEST(InputScript, TypedTextEditingKeysAndWheel) {
  Input in;
  std::string err;
  ASSERT_TRUE(ParseInputScript("0 text Max   Power  # a name\n0 key backspace\n0 wheel 240 400 -2\n1 key enter\n", "s",
                               in, &err))
      << err;
  // The three spaces between the words shrink to one, and the blanks before # vanish with the
  // comment.
  in.BeginFrame(0);
  EXPECT_EQ(in.text(), "Max Power");
  EXPECT_TRUE(in.KeyPressed(kKeyBackspace));
  ASSERT_EQ(in.wheelEvents().size(), 1u);
  EXPECT_EQ(in.wheelEvents()[0].position, (Vec2{240, 400}));
  EXPECT_EQ(in.wheelEvents()[0].notches, (Vec2{0, -2}));
  in.BeginFrame(1);
  EXPECT_EQ(in.text(), "");
  EXPECT_TRUE(in.KeyPressed(kKeyEnter));
  // Both scripts fail in the first pass, so reusing the same Input adds nothing to it.
  EXPECT_FALSE(ParseInputScript("0 text\n", "s", in, &err));
  EXPECT_EQ(err, "s:1: text needs the words to type");
  EXPECT_FALSE(ParseInputScript("0 wheel 240 400\n", "s", in, &err));
  EXPECT_EQ(err, "s:1: wheel needs X Y in pixels and the notches turned");
}

}  // namespace
}  // namespace tv
