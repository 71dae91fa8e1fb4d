/*
 * Reads a file whole, hands its text to the caller's parser, and turns a failure of either step
 * into one error line.
 */
#include "platform/scene/text_file.h"

#include <fstream>
#include <iterator>

namespace tv {

bool ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  // Binary mode keeps line endings as they are on disk.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool LoadTextFile(const std::string& path, const TextParser& parse, std::string* error, LoadOptions options) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    if (error) *error = path + ": cannot read the " + options.what;
    return false;
  }
  // Collected locally, so the parser always gets a non-null pointer even when the caller passed
  // none.
  std::string why;
  if (parse(text, &why)) return true;
  if (error) *error = options.named ? why : path + ": " + why;
  return false;
}

}  // namespace tv
