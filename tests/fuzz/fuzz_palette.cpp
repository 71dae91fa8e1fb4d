// The palette is content: any text loads or fails with a reason, keeping the table it had.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/palette.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::ColorPalette palette;
  std::string error;
  if (!palette.LoadFromText(text, &error) && error.empty()) __builtin_trap();
  tv::Color c;
  (void)palette.Find("road", c);
  return 0;
}
