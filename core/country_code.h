#pragma once
// The country a player is filed under, guessed from the system language. The same guess picks the
// game's language on a first start (the codes of the languages the game speaks are their country
// codes: "FR", "RU", "SA", "JP", ...).
//
//   game::ToCountryCode("French");   // "FR"
//   game::ToCountryCode("English");  // "US": a country, not one of the game's language codes
//
// Does not: read the locale (tv::SystemLanguage does) or look at the device's location.

#include <string_view>

namespace game {

// The code of a system language name as tv::SystemLanguage gives it; "Null" for one not listed.
// Several codes are the game's own, not the usual ones ("HK" for Czech, "JR" for Greek): saved
// profiles and the server's country boards hold them as they are.
std::string_view ToCountryCode(std::string_view systemLanguage);

}  // namespace game
