/*
 * Holds which key and which pad button trigger each action, as two arrays indexed by BoundAction,
 * and turns them into saved text and display names. Binding swaps codes instead of overwriting
 * them, so no two actions share one, and lookups can stop at the first match. Parse enforces the
 * same rules on saved text before it replaces the current bindings.
 */
#include "platform/input/key_bindings.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>

#include "platform/input/input.h"

namespace tv {
namespace {

// Set in codes that stand for a key's scan code instead of a character, as in SDL's key codes.
constexpr int kScanBit = 1 << 30;

template <class Array>
int IndexOf(const Array& codes, int code) {
  auto it = std::find(codes.begin(), codes.end(), code);
  return it == codes.end() ? -1 : static_cast<int>(it - codes.begin());
}

// Puts `code` on `action`; the action that held it takes the action's old code.
template <class Array>
void Swap(Array& codes, int action, int code) {
  // With 'a' on action 0 and 'd' on action 1, putting 'd' on action 0 leaves 'a' on action 1. The
  // holder must be written first, while the action's old code is still there. If the action
  // already holds the code, nothing changes.
  const int holder = IndexOf(codes, code);
  if (holder >= 0) codes[static_cast<size_t>(holder)] = codes[static_cast<size_t>(action)];
  codes[static_cast<size_t>(action)] = code;
}

// The moves an older profile saved, before the head start and the booster had keys.
constexpr size_t kOlderActions = 5;

// Reads "n,n,...,n" into `out` and answers how many it read: 0 unless it is exactly kBoundActions
// numbers, or the older profiles' kOlderActions (the rest of `out` then stays as it was).
size_t ReadList(std::string_view text, std::array<int, kBoundActions>& out) {
  size_t i = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(begin, end, out[n]);
    // An empty list, a blank or a trailing comma ends here. Numbers read so far are already in
    // `out`, so callers pass a scratch array.
    if (ec != std::errc() || p == begin) return 0;
    i = static_cast<size_t>(p - text.data());
    if (i == text.size()) return n + 1 == out.size() || n + 1 == kOlderActions ? n + 1 : 0;
    if (text[i] != ',') return 0;
    ++i;
  }
  // Reached when a comma follows the last number there is room for, meaning the list is too long.
  return 0;
}

// An older profile's moves may hold a default of the newer actions: those take the first code of
// `spare` that nothing holds.
template <class Array>
void FreeNewer(Array& codes, std::initializer_list<int> spare) {
  // Slots are settled in turn, so a later one sees the code just given to an earlier one. If 'q'
  // is taken by an older move, the next candidate is 'e'. Should all spares be held, the clash
  // stays and Parse refuses the text.
  for (size_t a = kOlderActions; a < codes.size(); ++a) {
    const auto held = [&](int code) {
      for (size_t o = 0; o < codes.size(); ++o)
        if (o != a && codes[o] == code) return true;
      return false;
    };
    if (!held(codes[a])) continue;
    for (int code : spare)
      if (!held(code)) {
        codes[a] = code;
        break;
      }
  }
}

// Takes a copy because sorting would otherwise mix up which action has which code.
template <class Array>
bool Distinct(Array a) {
  std::sort(a.begin(), a.end());
  return std::adjacent_find(a.begin(), a.end()) == a.end();
}

}  // namespace

// Zero is refused, as it means "no key" in FixedKeyOf. Codes from kPadKeyBase up stand for pad
// buttons, not keys.
bool KeyBindings::Bindable(int keyCode) {
  return keyCode > 0 && keyCode != kKeyBack && keyCode != kKeyEnter && keyCode != kKeyBackspace &&
         keyCode != kKeyHeadStart && keyCode != kKeyScoreBooster && keyCode < kPadKeyBase;
}

bool KeyBindings::BindableButton(int b) { return b >= 0 && b < kPadButtons && b != kPadA && b != kPadB; }

bool KeyBindings::BindKey(BoundAction action, int keyCode) {
  if (!Bindable(keyCode)) return false;
  Swap(key, static_cast<int>(action), keyCode);
  return true;
}

bool KeyBindings::BindButton(BoundAction action, int b) {
  if (!BindableButton(b)) return false;
  Swap(button, static_cast<int>(action), b);
  return true;
}

int KeyBindings::ActionOfKey(int keyCode) const { return IndexOf(key, keyCode); }
int KeyBindings::ActionOfButton(int b) const { return IndexOf(button, b); }

// Writes codes in BoundAction order, in the form "k97,100;b9,10" but with one number per action in
// each half.
std::string KeyBindings::Serialize() const {
  std::string out = "k";
  for (size_t i = 0; i < key.size(); ++i) out += (i ? "," : "") + std::to_string(key[i]);
  out += ";b";
  for (size_t i = 0; i < button.size(); ++i) out += (i ? "," : "") + std::to_string(button[i]);
  return out;
}

bool KeyBindings::Parse(const std::string& text) {
  const size_t split = text.find(";b");
  if (text.size() < 2 || text[0] != 'k' || split == std::string::npos) return false;
  // Reading goes into a fresh object, so a failure leaves the current bindings alone, and a
  // shorter older list keeps the fresh object's codes for the newer actions.
  KeyBindings read;
  // In "k1,2;b3,4" the split is at 4, which gives "1,2" and "3,4". The leading 'k' checked above
  // puts the split at 1 or later, so split - 1 cannot wrap.
  const size_t keys = ReadList(std::string_view(text).substr(1, split - 1), read.key);
  const size_t buttons = ReadList(std::string_view(text).substr(split + 2), read.button);
  if (keys == 0 || keys != buttons) return false;
  if (keys == kOlderActions) {
    FreeNewer(read.key, {'q', 'e', 'r', 'f', 'z', 'x', 'c', 'v', 'g', 't'});
    FreeNewer(read.button, {kPadLeftShoulder, kPadRightShoulder, kPadBack, kPadStart, kPadLeftStick, kPadRightStick,
                            kPadY, kPadX});
  }
  // Saved text can hold any number, so it must pass the same tests as a new binding.
  if (!std::all_of(read.key.begin(), read.key.end(), Bindable)) return false;
  if (!std::all_of(read.button.begin(), read.button.end(), BindableButton)) return false;
  if (!Distinct(read.key) || !Distinct(read.button)) return false;
  *this = read;
  return true;
}

KeyBindings& CurrentBindings() {
  static KeyBindings bindings;
  return bindings;
}

int FixedKeyOf(BoundAction action) {
  switch (action) {
    case BoundAction::Left: return kKeyArrowLeft;
    case BoundAction::Right: return kKeyArrowRight;
    case BoundAction::Up: return kKeyArrowUp;
    case BoundAction::Down: return kKeyArrowDown;
    case BoundAction::Hoverboard: return kKeySpace;
    case BoundAction::HeadStart:
    case BoundAction::ScoreBooster: return 0;
  }
  return 0;
}

// None is -1 here and not 0 as for keys, because 0 is within the range of button numbers.
int FixedButtonOf(BoundAction action) { return action == BoundAction::Hoverboard ? kPadY : -1; }

std::string KeyName(int code) {
  switch (code) {
    case kKeySpace: return "Space";
    case '\t': return "Tab";
    case kKeyArrowLeft: return "Left";
    case kKeyArrowRight: return "Right";
    case kKeyArrowUp: return "Up";
    case kKeyArrowDown: return "Down";
    case 0x400000E0: return "Left Ctrl";
    case 0x400000E1: return "Left Shift";
    case 0x400000E2: return "Left Alt";
    case 0x400000E4: return "Right Ctrl";
    case 0x400000E5: return "Right Shift";
    case 0x400000E6: return "Right Alt";
    default: break;
  }
  // Printable characters name themselves, with letters in upper case: 'q' shows as "Q".
  if (code > ' ' && code < 127) {
    const char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code);
    return std::string(1, c);
  }
  // Scan codes 58 to 69 become F1 to F12.
  if (code >= (kScanBit | 58) && code <= (kScanBit | 69)) return "F" + std::to_string(code - (kScanBit | 58) + 1);
  if (code >= (kScanBit | 89) && code <= (kScanBit | 98))  // the number pad's 1..9, 0
    return "Num " + std::to_string((code - (kScanBit | 89) + 1) % 10);
  // Drops the scan bit to keep the number short: 0x40000064 shows as "#100".
  return "#" + std::to_string(code & ~kScanBit);
}

std::string ButtonName(int b) {
  // Indexed by button number, so the order must match the kPad constants.
  static const char* const kNames[kPadButtons] = {"A",  "B",  "X",       "Y",         "Back",      "Guide",
                                                  "Start", "L3", "R3",    "LB",        "RB",        "D-pad up",
                                                  "D-pad down", "D-pad left", "D-pad right"};
  return b >= 0 && b < kPadButtons ? kNames[b] : "#" + std::to_string(b);
}

}  // namespace tv
