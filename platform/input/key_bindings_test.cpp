// The player's key and button choices: swapping, refusing the keys that must stay, and the saved text.
#include "platform/input/key_bindings.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"

namespace tv {
namespace {

TEST(KeyBindings, BindingAHeldKeySwapsSoNoActionIsLeftWithout) {
  KeyBindings b;
  // Left starts on 'a' and Right on 'd', so the two lines below expect 'd' on Left and the freed
  // 'a' on Right.
  ASSERT_TRUE(b.BindKey(BoundAction::Left, 'd'));  // D was right
  EXPECT_EQ(b.ActionOfKey('d'), static_cast<int>(BoundAction::Left));
  EXPECT_EQ(b.ActionOfKey('a'), static_cast<int>(BoundAction::Right));
  // Buttons swap on their own, apart from the keys: the hoverboard starts on X and Up on D-pad up,
  // so X must end on Up.
  ASSERT_TRUE(b.BindButton(BoundAction::Hoverboard, kPadUp));
  EXPECT_EQ(b.ActionOfButton(kPadUp), static_cast<int>(BoundAction::Hoverboard));
  EXPECT_EQ(b.ActionOfButton(kPadX), static_cast<int>(BoundAction::Up));
}

TEST(KeyBindings, TheWayOutCannotBeBound) {
  KeyBindings b;
  const KeyBindings before = b;
  // The last code is 0x7F000000 + 2, the form a pad button takes among the keys during a remap; it
  // must not end up stored as a key.
  for (int key : {kKeyBack, kKeyEnter, kKeyBackspace, 0, kPadKeyBase + kPadX})
    EXPECT_FALSE(b.BindKey(BoundAction::Left, key)) << key;
  EXPECT_FALSE(b.BindButton(BoundAction::Left, kPadA));
  EXPECT_FALSE(b.BindButton(BoundAction::Left, kPadB));
  // kPadButtons is 15, one past the last real button (14), so this tries the upper bound.
  EXPECT_FALSE(b.BindButton(BoundAction::Left, kPadButtons));
  // Equality covers both arrays, so a refused call that had already moved something would show
  // here.
  EXPECT_EQ(b, before);
}

TEST(KeyBindings, TheSavedTextReadsBackAndADamagedOneChangesNothing) {
  KeyBindings b;
  // The arrow's code is 1073741905, which takes the round trip beyond small character codes. The
  // button bound next is the head start's default, so that call swaps and the saved text carries
  // two changed buttons.
  b.BindKey(BoundAction::Down, kKeyArrowDown);
  b.BindButton(BoundAction::Left, kPadLeftShoulder);
  KeyBindings read;
  ASSERT_TRUE(read.Parse(b.Serialize())) << b.Serialize();
  EXPECT_EQ(read, b);

  struct Row {
    const char* text;
    const char* why;
  };
  // An older profile saved the five moves only: they read, and the head start and the booster take
  // their defaults, or the first free key or button where a move holds a default.
  const struct {
    const char* text;
    std::array<int, 2> keys, buttons;
    const char* why;
  } older[] = {
      {"k97,100,119,115,32;b13,14,11,12,2", {'q', 'e'}, {kPadLeftShoulder, kPadRightShoulder}, "the defaults"},
      {"k113,100,119,115,32;b9,14,11,12,10", {'r', 'e'}, {kPadBack, kPadStart}, "Q, LB and RB held by moves"},
      {"k97,100,101,115,32;b13,14,11,12,2", {'q', 'r'}, {kPadLeftShoulder, kPadRightShoulder}, "E jumps"},
  };
  // Indexes 5 and 6 are the head start and the booster. In the second row Q is on Left, so the
  // head start gets R while the booster keeps E; buttons 9 and 10 are both held, so 4 and 6 are
  // expected, with 3 and 5 passed over.
  for (const auto& o : older) {
    KeyBindings old;
    ASSERT_TRUE(old.Parse(o.text)) << o.why;
    EXPECT_EQ(old.key[5], o.keys[0]) << o.why;
    EXPECT_EQ(old.key[6], o.keys[1]) << o.why;
    EXPECT_EQ(old.button[5], o.buttons[0]) << o.why;
    EXPECT_EQ(old.button[6], o.buttons[1]) << o.why;
    // Four characters are enough to show that Left's key came through the older text unchanged:
    // "k97," in the first row, "k113" in the second.
    EXPECT_EQ(old.Serialize().substr(0, 4), std::string(o.text).substr(0, 4)) << o.why;
  }

  const Row damaged[] = {
      {"", "empty"},
      {"k97,100,119,115;b13,14,11,12,2", "a key missing"},
      {"k97,100,119,115,32,1;b13,14,11,12,2", "a key too many"},
      {"k97,100,119,115,32,113,101;b13,14,11,12,2", "older buttons beside newer keys"},
      {"k97,100,119,115,32,113,113;b13,14,11,12,2,9,10", "the head start's key on the booster too"},
      {"k97,100,119,115,32,113,101;b13,14,11,12,2,9,9", "the head start's button on the booster too"},
      {"k97,100,119,115,32,113,101,1;b13,14,11,12,2,9,10,4", "more actions than the game has"},
      {"k97,97,119,115,32;b13,14,11,12,2", "one key on two actions"},
      {"k27,100,119,115,32;b13,14,11,12,2", "escape bound"},
      {"k97,100,119,115,32;b0,14,11,12,2", "pad A bound"},
      {"k97,100,119,115,32;b13,14,11,12,99", "no such button"},
      {"k97,100,x,115,32;b13,14,11,12,2", "not a number"},
      {"k97,100,119,115,32", "no buttons"},
  };
  for (const Row& r : damaged) {
    // The copy starts from b, which differs from the defaults, so a failed Parse that fell back to
    // the defaults is caught as well as one that stored half a text.
    KeyBindings kept = b;
    EXPECT_FALSE(kept.Parse(r.text)) << r.why;
    EXPECT_EQ(kept, b) << r.why;
  }
}

TEST(KeyBindings, NamesAsOnTheKeyboard) {
  EXPECT_EQ(KeyName('j'), "J");
  EXPECT_EQ(KeyName(kKeySpace), "Space");
  EXPECT_EQ(KeyName(kKeyArrowUp), "Up");
  // Scan code 58 with bit 30 set is SDL's code for F1.
  EXPECT_EQ(KeyName((1 << 30) | 58), "F1");
  EXPECT_EQ(ButtonName(kPadRightShoulder), "RB");
  EXPECT_EQ(ButtonName(kPadLeft), "D-pad left");
}

}  // namespace
}  // namespace tv
