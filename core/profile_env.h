#pragma once
// What the profile load needs from outside the game state: the device
// identifier, the language tables and the language-to-country guess. StartCore
// fills the identifier and, unless the run ignores the machine's language, the
// guess; the localisation replaces the language tables when it starts.
// Every part has a working default, so a test or a bare boot still loads.

#include <string>
#include <vector>

namespace game {

struct ProfileEnv {
  // The installation's identifier; its first five characters become the scrambling key.
  std::string deviceUniqueIdentifier;
  // Two-letter language codes, whether each may be chosen, and each one's
  // anonymous player name (same index as Modules.indexLanguage).
  std::vector<std::string> listLangShort{"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"};
  std::vector<bool> listSupport = std::vector<bool>(11, true);
  std::vector<std::string> topNoName = std::vector<std::string>(11, "No name");
  // A language code given for this launch only (--language); "" keeps the profile's.
  std::string languageOverride;
  // The country code guessed from the system language ("Null" when unknown); unset: no guess.
  std::string (*systemCountryCode)() = nullptr;
  // The text of a localisation key in a language ("" when unknown); the
  // localisation tables provide it. Unset, core uses its English words.
  std::string (*localText)(const char* key, int indexLanguage) = nullptr;
};

ProfileEnv& Env();

// The localised text of `key` in the current language, or `english` when the
// tables do not have it.
std::string LocalText(const char* key, const char* english);

}  // namespace game
