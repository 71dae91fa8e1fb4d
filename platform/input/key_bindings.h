#pragma once
// Which keyboard key and which gamepad button steer the runner: one of each per action, chosen by the
// player and kept with the profile.
//
//   tv::KeyBindings& b = tv::CurrentBindings();
//   b.BindKey(tv::BoundAction::Left, 'j');          // J now changes lane to the left; A is free
//   b.ActionOfKey('j');                              // 0 (Left); -1 for a key bound to nothing
//   std::string saved = b.Serialize();  b.Parse(saved);
//   tv::KeyName(tv::kKeyArrowLeft);                  // "Left": as printed, in English (the game names keys
//                                                    // in the player's language itself)
//
// Binding a key (or button) that another action holds swaps the two, so no action is ever left
// without one. Beside the bindings a few keys always work unless bound to something else: the
// arrows steer, Space rides the hoverboard, Enter taps, Escape is the back key; on the pad the left
// stick steers, Y rides, A taps, B is back. Those last two and Escape can never be bound, so a player
// can always get out of any screen.
// Key codes are the platform's (SDL's): a printable key is its lower-case character, other keys are
// their scan code with bit 30 set. Pad buttons are numbered as SDL's game controller buttons.
// The head start and the score booster are buttons on the run's screen; their keys stand in for a
// finger there (the devices queue kKeyHeadStart or kKeyScoreBooster, which the buttons take).
// Does not: read devices (the presenter's event mapping asks ActionOfKey), or save anything itself.

#include <array>
#include <cstdint>
#include <string>

namespace tv {

enum class BoundAction : uint8_t { Left, Right, Up, Down, Hoverboard, HeadStart, ScoreBooster };
inline constexpr int kBoundActions = 7;

inline constexpr int kKeySpace = ' ';
inline constexpr int kKeyArrowRight = 0x4000004F;
inline constexpr int kKeyArrowLeft = 0x40000050;
inline constexpr int kKeyArrowDown = 0x40000051;
inline constexpr int kKeyArrowUp = 0x40000052;

enum PadButton : int {
  kPadA = 0, kPadB = 1, kPadX = 2, kPadY = 3, kPadBack = 4, kPadGuide = 5, kPadStart = 6,
  kPadLeftStick = 7, kPadRightStick = 8, kPadLeftShoulder = 9, kPadRightShoulder = 10,
  kPadUp = 11, kPadDown = 12, kPadLeft = 13, kPadRight = 14, kPadButtons = 15,
};
// While the input captures keys for a remap, a pad button arrives among the keys as this plus its number.
inline constexpr int kPadKeyBase = 0x7F000000;

struct KeyBindings {
  std::array<int, kBoundActions> key{'a', 'd', 'w', 's', kKeySpace, 'q', 'e'};
  std::array<int, kBoundActions> button{kPadLeft, kPadRight, kPadUp, kPadDown, kPadX, kPadLeftShoulder, kPadRightShoulder};

  // Whether a key may be bound at all: not Escape, Enter or Backspace, and not zero.
  static bool Bindable(int keyCode);
  static bool BindableButton(int button);
  // Binds and answers true; false (nothing changed) for a key or button that may not be bound.
  bool BindKey(BoundAction action, int keyCode);
  bool BindButton(BoundAction action, int button);
  // The action index bound to the key or button, or -1.
  int ActionOfKey(int keyCode) const;
  int ActionOfButton(int button) const;
  // "k97,100,119,115,32,113,101;b13,14,11,12,2,9,10". Parse leaves the bindings as they were and
  // answers false on a damaged text (wrong count, a code that may not be bound, the same code twice).
  // A text of an older profile, with the five moves only, reads too: the head start and the booster
  // keep their defaults, or the first free key or button when the player gave a default to a move.
  std::string Serialize() const;
  bool Parse(const std::string& text);
  bool operator==(const KeyBindings&) const = default;
};

// The bindings the devices read.
KeyBindings& CurrentBindings();

// The fixed key (an arrow, Space) or pad button (Y) that does the action beside its binding while no
// other action is bound to it; 0 (key) or -1 (button) for an action that has none.
int FixedKeyOf(BoundAction action);
int FixedButtonOf(BoundAction action);

// A key's name as printed on a keyboard ("J", "Space", "Left"), and a pad button's ("X", "LB", "D-pad up").
std::string KeyName(int keyCode);
std::string ButtonName(int button);

}  // namespace tv
