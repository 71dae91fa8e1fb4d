// The one way the service loads a file it ships with (the offers, the country table): the whole text,
// handed to the file's parser, with errors that name the file.
//
//   if (!LoadFile(path, "offers file", [&](const std::string& text, std::string& why) {
//         return Parse(text, why);
//       }, error)) ...   // "PATH: cannot read the offers file" or "PATH: line 4: ..."
//
// Does not: say why the system refused a read, or keep anything of a file that failed to parse.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tv::server {

using FileParser = std::function<bool(const std::string& text, std::string& error)>;
bool LoadFile(const std::string& path, std::string_view what, const FileParser& parse, std::string& error);

}  // namespace tv::server
