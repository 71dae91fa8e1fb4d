#pragma once
// Keys and pad buttons as the player's language names them, for the remap rows and the hints that
// tell a keyboard or pad player what to press.
//
//   game::LocalKeyName(tv::kKeySpace);                   // "Space", "Leertaste", "スペース" ...
//   game::LocalKeyName(tv::kKeyArrowLeft);               // "←" in every language
//   game::LocalButtonName(tv::kPadLeft);                 // "D-pad ←", "Steuerkreuz ←" ...
//   game::ActionKeys(tv::CurrentBindings(), tv::BoundAction::Left);     // "A / ←": every key that does it
//   game::ActionButtons(tv::CurrentBindings(), tv::BoundAction::Hoverboard);  // "X / Y"
//   game::WithKey("playPressKey", "A / ←");              // "Press A / ←", in the current language
//
// Letters, digits and the function keys are shown as printed; the face buttons A B X Y, the
// shoulders LB RB, the stick clicks L3 R3 and Start are the same everywhere.
// Does not: read devices or change a binding (platform/input/key_bindings.h does).

#include <string>
#include <string_view>

#include "platform/input/key_bindings.h"

namespace game {

// -1: the current language.
std::string LocalKeyName(int keyCode, int language = -1);
std::string LocalButtonName(int button, int language = -1);
// The bound key or button of the action and, after it, the fixed one that does it too while nothing
// else holds it, joined by " / ".
std::string ActionKeys(const tv::KeyBindings& bindings, tv::BoundAction action, int language = -1);
std::string ActionButtons(const tv::KeyBindings& bindings, tv::BoundAction action, int language = -1);
// The key's text with its {key} replaced by `keys`.
std::string WithKey(std::string_view textKey, std::string_view keys, int language = -1);

}  // namespace game
