#pragma once
// PNG files of rendered frames.
//
//   tv::WritePng("shot.png", w, h, pixels, /*bottomUp=*/true, &error);  // rows as glReadPixels gives them
//
// Does not: read PNGs (net/ decodes pictures), or write any other format.

#include <cstdint>
#include <string>

namespace tv {

// RGBA8 pixels, width * height * 4 bytes. bottomUp: the first row is the bottom one (GL's order).
bool WritePng(const std::string& path, int width, int height, const uint8_t* rgba, bool bottomUp, std::string* error);

}  // namespace tv
