#include "platform/audio/wav_file.h"

#include <cstdio>
#include <cstring>

namespace tv {
namespace {

void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

}  // namespace

bool WriteWav(const std::string& path, std::span<const std::int16_t> pcm, int rate, std::string& error) {
  unsigned char h[44];
  const auto bytes = static_cast<std::uint32_t>(pcm.size() * 2);
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + bytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);  // PCM
  Put16(h + 22, 1);  // mono
  Put32(h + 24, static_cast<std::uint32_t>(rate));
  Put32(h + 28, static_cast<std::uint32_t>(rate) * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, bytes);

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(h, 1, sizeof h, f) == sizeof h;
  for (std::int16_t s : pcm) {  // little-endian whatever the machine
    unsigned char b[2];
    Put16(b, static_cast<std::uint16_t>(s));
    ok = ok && std::fwrite(b, 1, 2, f) == 2;
  }
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) error = "short write to " + path;
  return ok;
}

}  // namespace tv
