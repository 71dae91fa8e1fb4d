/*
 * Maps a system language name to a country code by scanning a fixed table from the top, with one
 * fallback for names it lacks.
 */
#include "core/country_code.h"

namespace game {
namespace {

struct LanguageCountry {
  std::string_view language, code;
};
// Codes repeat, so a code cannot be turned back into a language: Catalan and Spanish both give
// "ES", Basque and English both give "US".
constexpr LanguageCountry kCodes[] = {
    {"Afrikaans", "ZA"},  {"Arabic", "SA"},     {"Basque", "US"},      {"Belarusian", "BY"},
    {"Bulgarian", "BJ"},  {"Catalan", "ES"},    {"Chinese", "CN"},     {"Czech", "HK"},
    {"Danish", "DK"},     {"Dutch", "BE"},      {"English", "US"},     {"Estonian", "EE"},
    {"Faroese", "FU"},    {"Finnish", "FI"},    {"French", "FR"},      {"German", "DE"},
    {"Greek", "JR"},      {"Hebrew", "IL"},     {"Hungarian", "HU"},   {"Icelandic", "IS"},
    {"Indonesian", "ID"}, {"Italian", "IT"},    {"Japanese", "JP"},    {"Korean", "KR"},
    {"Latvian", "LV"},    {"Lithuanian", "LT"}, {"Norwegian", "NO"},   {"Polish", "PL"},
    {"Portuguese", "PT"}, {"Romanian", "RO"},   {"Russian", "RU"},     {"Serbo-Croatian", "SP"},
    {"Slovak", "SK"},     {"Slovenian", "SI"},  {"Spanish", "ES"},     {"Swedish", "SE"},
    {"Thai", "TH"},       {"Turkish", "TR"},    {"Ukrainian", "UA"},   {"Vietnamese", "VN"},
    {"Chinese (simplified)", "CN"}, {"Chinese (traditional)", "CN"},
};

}  // namespace

// The result views a string literal, so it stays valid for the whole run and needs no copy.
std::string_view ToCountryCode(std::string_view systemLanguage) {
  for (const LanguageCountry& c : kCodes)
    if (c.language == systemLanguage) return c.code;
  return "Null";
}

}  // namespace game
