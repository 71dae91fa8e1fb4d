// The game icon served for share links, drawn here in code (a road of three lanes under an evening sky,
// with a coin), so the repository needs no binary picture.
#pragma once

#include <string>

namespace tv::server {

// PNG bytes of a 128 x 128 picture.
std::string DrawGameIcon();

}  // namespace tv::server
