// Downloaded pictures: PNG and JPEG decode to RGBA; other formats the decoder knows are refused.
#include "platform/net/picture.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <string>

namespace {

void Append(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

TEST(Picture, OnlyPngAndJpegDecode) {
  unsigned char pixels[3 * 2 * 4];
  for (size_t i = 0; i < sizeof pixels; ++i) pixels[i] = static_cast<unsigned char>(i * 21);
  struct Case {
    const char* format;
    int (*write)(std::string& out, const unsigned char* px);
    bool decodes;
  } cases[] = {
      {"PNG", [](std::string& o, const unsigned char* px) { return stbi_write_png_to_func(Append, &o, 3, 2, 4, px, 12); }, true},
      {"JPEG", [](std::string& o, const unsigned char* px) { return stbi_write_jpg_to_func(Append, &o, 3, 2, 4, px, 90); }, true},
      {"BMP", [](std::string& o, const unsigned char* px) { return stbi_write_bmp_to_func(Append, &o, 3, 2, 4, px); }, false},
      {"TGA", [](std::string& o, const unsigned char* px) { return stbi_write_tga_to_func(Append, &o, 3, 2, 4, px); }, false},
  };
  for (const Case& c : cases) {
    std::string bytes;
    ASSERT_TRUE(c.write(bytes, pixels)) << c.format;
    const tv::net::Picture p = tv::net::DecodePicture(bytes);
    EXPECT_EQ(!p.empty(), c.decodes) << c.format;
    if (c.decodes) {
      EXPECT_EQ(p.width, 3) << c.format;
      EXPECT_EQ(p.height, 2) << c.format;
      EXPECT_EQ(p.rgba.size(), 3u * 2u * 4u) << c.format;
    }
  }
  // A chunk claiming more bytes than there are is refused before the decoder sizes a buffer for it.
  std::string png;
  ASSERT_TRUE(stbi_write_png_to_func(Append, &png, 3, 2, 4, pixels, 12));
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  png.replace(idat - 4, 4, std::string("\x40\x00\x00\x00", 4));  // 1 GiB
  EXPECT_TRUE(tv::net::DecodePicture(png).empty());
  // A PNG signature on junk is still no picture.
  EXPECT_TRUE(tv::net::DecodePicture(std::string("\x89PNG\r\n\x1a\n", 8) + "junk").empty());
}

}  // namespace
