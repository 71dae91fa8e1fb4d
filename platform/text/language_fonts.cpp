#include "platform/text/language_fonts.h"

namespace tv::text {

std::string_view FontFamilyForLanguage(std::string_view code) {
  if (code == "SA") return "Noto Sans Arabic";
  if (code == "JP") return "Noto Sans CJK JP";
  if (code == "KR") return "Noto Sans CJK KR";
  if (code == "CN") return "Noto Sans CJK SC";
  return "Noto Sans";
}

LanguageFonts FontsForLanguage(FontLibrary& fonts, std::string_view code) {
  const std::string_view family = FontFamilyForLanguage(code);
  LanguageFonts out{fonts.Find(family, true), fonts.Find(family, false)};
  if (family != "Noto Sans") {
    fonts.SetFallback(out.heading, fonts.Find("Noto Sans", true));
    fonts.SetFallback(out.body, fonts.Find("Noto Sans", false));
  }
  return out;
}

}  // namespace tv::text
