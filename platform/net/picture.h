// Pictures decoded from downloaded bytes (PNG, JPEG) with stb_image, as 8-bit RGBA.
//
// Does not: keep the bytes, or scale; LowerLeftRegion only cuts.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tv::net {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // rows from the top, 4 bytes a pixel
  bool empty() const { return width <= 0 || height <= 0; }
};

// An empty picture when the bytes are not a PNG or JPEG picture (or larger than 4096 x 4096).
Picture DecodePicture(std::string_view bytes);

// The region of at most maxWidth x maxHeight pixels at the picture's lower-left corner.
Picture LowerLeftRegion(const Picture& picture, int maxWidth, int maxHeight);

}  // namespace tv::net
