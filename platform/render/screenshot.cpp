/*
 * Writes RGBA pixels as a PNG through stb_image_write, which expects the top row first, so
 * bottom-up input is copied in reverse row order beforehand.
 */
#include "platform/render/screenshot.h"

#include <stb_image_write.h>

#include <cstring>
#include <vector>

namespace tv {

bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp, std::string* error) {
  // Checked before the casts to size_t, where a negative size would turn into a huge one.
  if (width <= 0 || height <= 0 || !rgba) {
    if (error) *error = "nothing to write";
    return false;
  }
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped;
  const uint8_t* src = rgba;
  if (bottomUp) {
    flipped.resize(row * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
      std::memcpy(&flipped[static_cast<size_t>(y) * row], rgba + static_cast<size_t>(height - 1 - y) * row, row);
    src = flipped.data();
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, src, static_cast<int>(row))) {
    if (error) *error = path + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace tv
