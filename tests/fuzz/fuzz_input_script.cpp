// Input scripts come from files people write: any bytes must give a queue or a FILE:LINE error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::Input input;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (tv::ParseInputScript(text, "fuzz.txt", input, &error)) {
    for (int frame = 0; frame < 8 && input.HasPending(); ++frame) input.BeginFrame(frame * 10.0);
  } else if (error.rfind("fuzz.txt:", 0) != 0) {
    __builtin_trap();  // every refusal names the file and line
  }
  return 0;
}
