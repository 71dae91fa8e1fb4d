/*
 * Copies the opened file's buffer into one string for the parser to judge; either failure returns
 * false with the path leading the error.
 */
#include "server/read_file.h"

#include <fstream>
#include <sstream>

namespace tv::server {

bool LoadFile(const std::string& path, std::string_view what, const FileParser& parse, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = path + ": cannot read the " + std::string(what);
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  if (!parse(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace tv::server
