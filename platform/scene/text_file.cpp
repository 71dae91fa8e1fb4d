#include "platform/scene/text_file.h"

#include <fstream>
#include <iterator>

namespace tv {

bool ReadTextFile(const std::string& path, std::string& text) {
  text.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace tv
