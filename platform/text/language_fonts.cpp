/*
 * Maps a language code to a font family and links the fallback fonts behind it. For JP the heading
 * chain runs from Noto Sans CJK JP to Noto Sans to Noto Sans Symbols.
 */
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
  // Noto Sans lacks the arrows a key or pad hint shows (← → ↑ ↓); its symbols face has them.
  const Font latinHeading = fonts.Find("Noto Sans", true), latinBody = fonts.Find("Noto Sans", false);
  fonts.SetFallback(latinHeading, fonts.Find("Noto Sans Symbols", true));
  fonts.SetFallback(latinBody, fonts.Find("Noto Sans Symbols", false));
  // Skipped for the Latin family, which would otherwise become its own fallback and lose the
  // symbols face.
  if (family != "Noto Sans") {
    fonts.SetFallback(out.heading, latinHeading);
    fonts.SetFallback(out.body, latinBody);
  }
  return out;
}

}  // namespace tv::text
