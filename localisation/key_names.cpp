/*
 * Builds readable names for keys and pad buttons, from the language table where a word needs
 * translating and from the platform's own names otherwise. ActionKeys and ActionButtons look up
 * the bound code, add the fixed alternative when it is free, and join the two names.
 */
#include "localisation/key_names.h"

#include "localisation/all_languages.h"
#include "platform/input/input.h"

namespace game {
namespace {

// Combined with a number to form a key code: 1 << 30 with 229 is 0x400000E5, right Shift.
constexpr int kScanBit = 1 << 30;

const std::string& Local(std::string_view key, int language) {
  return language < 0 ? AllLanguages::Text(key) : AllLanguages::Text(key, language);
}

const char* Arrow(int keyCode) {
  switch (keyCode) {
    case tv::kKeyArrowLeft: return "←";
    case tv::kKeyArrowRight: return "→";
    case tv::kKeyArrowUp: return "↑";
    case tv::kKeyArrowDown: return "↓";
    default: return nullptr;
  }
}

// The modifier keys on each side: {code, as printed, which side}.
struct Modifier {
  int code;
  const char* name;
  bool left;
};
constexpr Modifier kModifiers[] = {
    {kScanBit | 224, "Ctrl", true},  {kScanBit | 225, "Shift", true},  {kScanBit | 226, "Alt", true},
    {kScanBit | 228, "Ctrl", false}, {kScanBit | 229, "Shift", false}, {kScanBit | 230, "Alt", false},
};

// The player's own binding first, then the fixed one that also works.
std::string Joined(const std::string& bound, const std::string& fixed) {
  // Names are compared, not codes, so two codes that read alike, such as the two Enter codes,
  // appear once.
  return fixed.empty() || fixed == bound ? bound : bound + " / " + fixed;
}

}  // namespace

std::string WithKey(std::string_view textKey, std::string_view keys, int language) {
  // A copy, because the replacement must not alter the table's string. Only the first {key} is
  // replaced, and a text without one comes back unchanged.
  std::string text = Local(textKey, language);
  if (const size_t at = text.find("{key}"); at != std::string::npos) text.replace(at, 5, keys);
  return text;
}

std::string LocalKeyName(int code, int language) {
  if (const char* arrow = Arrow(code)) return arrow;
  if (code == tv::kKeySpace) return Local("keySpace", language);
  if (code == tv::kKeyEnter || code == (kScanBit | 88)) return Local("keyEnter", language);  // either Enter
  for (const Modifier& m : kModifiers)
    if (m.code == code) return WithKey(m.left ? "keyLeftOf" : "keyRightOf", m.name, language);
  return tv::KeyName(code);
}

std::string LocalButtonName(int button, int language) {
  switch (button) {
    case tv::kPadUp: return WithKey("padDpad", "↑", language);
    case tv::kPadDown: return WithKey("padDpad", "↓", language);
    case tv::kPadLeft: return WithKey("padDpad", "←", language);
    case tv::kPadRight: return WithKey("padDpad", "→", language);
    case tv::kPadBack: return Local("padBack", language);
    case tv::kPadGuide: return Local("padHome", language);
    default: return tv::ButtonName(button);
  }
}

std::string ActionKeys(const tv::KeyBindings& b, tv::BoundAction action, int language) {
  const int fixed = tv::FixedKeyOf(action);
  // An alternative that is itself bound to some action is left out: with the left arrow bound to
  // Right and J to Left, Left reads "J" and Right reads "← / →".
  const bool fixedWorks = fixed != 0 && b.ActionOfKey(fixed) < 0;
  return Joined(LocalKeyName(b.key[static_cast<size_t>(action)], language),
                fixedWorks ? LocalKeyName(fixed, language) : std::string());
}

std::string ActionButtons(const tv::KeyBindings& b, tv::BoundAction action, int language) {
  const int fixed = tv::FixedButtonOf(action);
  // Button 0 counts as a real code here, so absence is a negative value, where for keys it is 0.
  const bool fixedWorks = fixed >= 0 && b.ActionOfButton(fixed) < 0;
  return Joined(LocalButtonName(b.button[static_cast<size_t>(action)], language),
                fixedWorks ? LocalButtonName(fixed, language) : std::string());
}

}  // namespace game
