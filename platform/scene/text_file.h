#pragma once
// Whole-file reads for content and data files.
//
//   std::string text;
//   if (!tv::ReadTextFile(path, text)) return Fail(path + ": cannot be read");
//
// Does not: decode, normalise line ends or report why the read failed (callers name the file).

#include <string>

namespace tv {

// The file's bytes; false (and `text` cleared) when it cannot be opened or read.
bool ReadTextFile(const std::string& path, std::string& text);

}  // namespace tv
