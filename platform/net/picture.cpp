#include "platform/net/picture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>

namespace tv::net {
namespace {

// True when every chunk of a PNG lies within the bytes. The decoder sizes its buffer from a chunk's
// stated length before reading it, so a few hostile bytes claiming a 1 GiB chunk would cost gigabytes.
bool PngChunksFit(std::string_view bytes) {
  size_t pos = 8;  // after the signature
  while (pos + 12 <= bytes.size()) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + pos);
    const size_t length = (size_t{b[0]} << 24) | (size_t{b[1]} << 16) | (size_t{b[2]} << 8) | b[3];
    if (length > bytes.size() - pos - 12) return false;
    if (bytes.substr(pos + 4, 4) == "IEND") return true;
    pos += 12 + length;
  }
  return pos == bytes.size();
}

}  // namespace

Picture DecodePicture(std::string_view bytes) {
  Picture picture;
  if (bytes.empty() || bytes.size() > (1u << 30)) return picture;
  // Only the two formats the game's pictures come in; the decoder's other formats (BMP, GIF, PSD,
  // TGA, HDR, PNM, PIC) are old, rarely sent and more surface for hostile bytes.
  const bool png = bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
  const bool jpeg = bytes.substr(0, 3) == "\xFF\xD8\xFF";
  if ((!png && !jpeg) || (png && !PngChunksFit(bytes))) return picture;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Check the size before decoding, so a tiny file claiming a huge picture costs nothing.
  if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 || height <= 0 ||
      width > 4096 || height > 4096) {
    return picture;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!pixels) return picture;
  picture.width = width;
  picture.height = height;
  picture.rgba.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(pixels);
  return picture;
}

Picture LowerLeftRegion(const Picture& picture, int maxWidth, int maxHeight) {
  Picture region;
  if (picture.empty()) return region;
  region.width = std::min(picture.width, maxWidth);
  region.height = std::min(picture.height, maxHeight);
  region.rgba.resize(static_cast<size_t>(region.width) * static_cast<size_t>(region.height) * 4);
  const int firstRow = picture.height - region.height;  // rows are stored from the top
  for (int y = 0; y < region.height; ++y) {
    std::memcpy(&region.rgba[static_cast<size_t>(y) * static_cast<size_t>(region.width) * 4],
                &picture.rgba[static_cast<size_t>(firstRow + y) * static_cast<size_t>(picture.width) * 4],
                static_cast<size_t>(region.width) * 4);
  }
  return region;
}

}  // namespace tv::net
