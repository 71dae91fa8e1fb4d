#pragma once
// The player's country, the two-letter code the country boards and rivals are filed under: first a
// guess from the system language (saved at once), then, where the player allows a location, the
// country a reverse-geocoding answer names for the device's position.
//
//   Resources object:  {"type": "GetCountryPlayer"}        // runs when the loading scene is made
//   game::PlayerLocation() = {true, 21.03f, 105.85f};       // --location LAT,LON, before the scene loads
//   game::GeocodeHost() = "http://127.0.0.1:8080";          // the service that answers the lookup
//
// Codes are the game's own for the language guess (see core/country_code.h) and the answer's short
// name for the lookup. Every failure (no location, an error, a status other than "OK", an answer that
// is not XML or names no country) keeps the guess; nothing is shown to the player.
//
// Does not: ask for the location itself (the platform says whether one is allowed and where it is), or
// look up more than once a launch.

#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace game {

inline constexpr std::string_view nameVarCodeCountry = "CodeCountry";

struct LocationFix {
  bool enabled = false;  // the player allows a location and one is known
  float latitude = 0, longitude = 0;
};
LocationFix& PlayerLocation();
// Where the reverse-geocoding request goes (scheme and host, no trailing path).
std::string& GeocodeHost();
// The system language the guess reads: tv::SystemLanguage() in a window; unknown ("") by default, as
// in headless runs, which must not depend on the machine they run on.
std::string& CountryLanguage();

// Step one: a missing or "Null" saved code becomes the system language's guess. Returns the code kept.
std::string SaveLanguageGuess(std::string_view systemLanguage);
// The lookup's address for a position.
std::string GeocodeAddress(std::string_view host, float latitude, float longitude);
// The country's short name in a reverse-geocoding XML answer; nullopt for anything else.
std::optional<std::string> CountryFromGeocode(std::string_view xml);

class GetCountryPlayer : public tv::Component {
  TV_COMPONENT(GetCountryPlayer)
 public:
  METHODS(CallStart)
  void OnCreate() override { CallStart(); }
  // The language guess, then the lookup when a location is allowed.
  void CallStart();
};

}  // namespace game
