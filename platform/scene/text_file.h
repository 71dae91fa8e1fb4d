#pragma once
// Whole-file reads for content and data files, and the one way the game loads a file that may fail.
//
// The convention of every fallible load (scenes, templates, chunk maps, clips, animators, sound
// recipes, materials, palette, sprites, input scripts): `bool Load...(..., std::string* error)`,
// false with one line in `error` (which may be null) saying where and why: "FILE: reason", or
// "FILE:LINE: reason" / "FILE: /json/path: reason" when the place is known; nothing half-loaded.
//
//   if (!tv::LoadTextFile(path, [&](std::string_view text, std::string* why) {
//         return palette.LoadFromText(text, why);      // its reason gets "PATH: " in front
//       }, error)) return false;
//   std::string text;
//   if (!tv::ReadTextFile(path, text)) ...             // the bytes alone
//
// Does not: decode, normalise line ends, or say why the system refused a read.

#include <functional>
#include <string>
#include <string_view>

namespace tv {

// The file's bytes; false (and `text` cleared) when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

// Parses the file's text with `parse`. An unreadable file gives "PATH: cannot read the WHAT" (WHAT
// "file" unless given); a parser's reason gets "PATH: " in front, unless the parser was handed the
// path and names it itself (`named`: the reason is kept as it is).
using TextParser = std::function<bool(std::string_view text, std::string* error)>;
struct LoadOptions {
  const char* what = "file";
  bool named = false;
};
bool LoadTextFile(const std::string& path, const TextParser& parse, std::string* error, LoadOptions options = {});

}  // namespace tv
