#pragma once
// The heading and body font of each of the game's eleven languages.
//
//   LanguageFonts f = FontsForLanguage(fonts, "SA");   // Noto Sans Arabic Bold / Regular
//   title.font = f.heading; body.font = f.body;
//   for (std::string_view code : kLanguageCodes) ...   // EN RU FR DE ES PT SA JP KR CN VN
//
// Latin, Cyrillic and Vietnamese use Noto Sans; Arabic uses Noto Sans Arabic with Noto Sans behind it
// for Latin letters; Japanese, Korean and Chinese use the regional faces of Noto Sans CJK. Behind Noto
// Sans stands Noto Sans Symbols, for the arrows of the key hints.
//
// Does not: know the language index of the game's tables or store a choice; an unknown code gets the
// Latin pair.

#include <array>
#include <string_view>

#include "platform/text/font_library.h"

namespace tv::text {

inline constexpr std::array<std::string_view, 11> kLanguageCodes = {"EN", "RU", "FR", "DE", "ES", "PT",
                                                                    "SA", "JP", "KR", "CN", "VN"};

struct LanguageFonts {
  Font heading;
  Font body;
};

std::string_view FontFamilyForLanguage(std::string_view code);
LanguageFonts FontsForLanguage(FontLibrary& fonts, std::string_view code);

}  // namespace tv::text
