#pragma once
// The "tap to ..." prompts a player meets between runs (a new best's "Tap to continue", the mystery
// box's "Tap to open!") said to the device used last: a finger or a mouse taps, a keyboard presses
// Enter ("Press Enter to continue"), a pad presses A.
//
//   game::SetTapPrompt(textStatus, "otherTapOpen", LangFont::A);   // where the screen set its prompt
//   game::TapPrompt("otherTapOpen", tv::InputDevice::Gamepad);      // "Press A to open!"
//
// A widget given its prompt this way keeps following the device and the language (DeviceHints calls
// FollowTapPrompts after each frame) until the screen writes another text into it, or it is gone.
// Does not: make Enter or A tap (the devices do), or know the screens it serves.

#include <string>
#include <string_view>

#include "core/engine_refs.h"
#include "localisation/all_languages.h"
#include "platform/input/input.h"

namespace game {

// The prompt of a "tap" text key for the device; the tap text itself for a key with no keyboard or pad
// phrase. -1: the current language.
std::string TapPrompt(std::string_view tapKey, tv::InputDevice device, int language = -1);
// Sets the widget's text to the prompt for the device used last, and keeps it following.
void SetTapPrompt(const tv::ObjectRef& widget, const char* tapKey, LangFont font);
// Writes each followed prompt again whose device or language changed; a steady frame only compares.
void FollowTapPrompts();

}  // namespace game
