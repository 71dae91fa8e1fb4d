// The materials file is content: any text loads or fails with a reason, keeping the table as it was.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/material.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::MaterialLibrary library;
  std::string error;
  if (!library.LoadDefinitionsFromText(text, &error) && error.empty()) __builtin_trap();
  if (!library.Get("Road")) __builtin_trap();
  return 0;
}
