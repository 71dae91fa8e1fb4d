// Downloaded pictures (avatars, adverts) are bytes from anywhere: only PNG and JPEG may decode, into
// exactly width x height RGBA pixels; anything else is an empty picture, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/net/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tv::net::Picture p = tv::net::DecodePicture(bytes);
  if (p.empty()) return 0;
  const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  const bool jpeg = bytes.substr(0, 3) == "\xFF\xD8\xFF";
  if (!png && !jpeg) __builtin_trap();
  if (p.width > 4096 || p.height > 4096 || p.rgba.size() != static_cast<size_t>(p.width) * p.height * 4)
    __builtin_trap();
  const tv::net::Picture corner = tv::net::LowerLeftRegion(p, 128, 128);
  if (corner.rgba.size() != static_cast<size_t>(corner.width) * corner.height * 4) __builtin_trap();
  return 0;
}
