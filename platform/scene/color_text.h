#pragma once
// Colours written as text in content files: "#rrggbb", "#rrggbbaa", or a name the program knows
// (the presentation layer gives the scene layer its palette, so scene files can say "skyHorizon").
//
//   tv::Color c;
//   if (!tv::ParseColorText("#ffd043", c)) ...;   // strict: exactly 6 or 8 hex digits after '#'
//   tv::SetColorNames([](std::string_view n, tv::Color& out) { return Palette().Find(n, out); });
//
// Does not: know any name itself; with no names given, only "#..." colours parse.

#include <string_view>

#include "platform/scene/math.h"

namespace tv {

bool ParseHexColor(std::string_view text, Color& out);

using ColorNames = bool (*)(std::string_view name, Color& out);
void SetColorNames(ColorNames names);
// "#..." or a known name; false leaves `out` as it was.
bool ParseColorText(std::string_view text, Color& out);

}  // namespace tv
