// The device-id file holds the profile's key: whatever bytes it holds, what is read back is either
// nothing or an id of the id alphabet that starts with the file's own first five characters.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/device/device.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tv::DeviceIdText t = tv::ParseDeviceIdText(bytes);
  if (t.id.empty()) {
    if (t.whole) __builtin_trap();
    return 0;
  }
  if (t.id.size() < 5 || (t.whole && t.id.size() < 16)) __builtin_trap();
  for (char c : t.id)
    if (!std::isalnum(static_cast<unsigned char>(c))) __builtin_trap();
  if (bytes.find(t.id.substr(0, 5)) == std::string_view::npos) __builtin_trap();
  return 0;
}
