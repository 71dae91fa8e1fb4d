// Scene files are data anyone can edit: any bytes must load or fail with a message, never crash, and a
// failed load must leave the world as it was.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene/test_components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    tv::testing::RegisterTestComponents();
    return true;
  }();
  (void)registered;
  tv::World world;
  std::string error;
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (!world.LoadSceneFromText("Fuzz", text, &error, "fuzz.json")) {
    if (!world.roots().empty() || error.empty()) __builtin_trap();
    return 0;
  }
  for (int i = 0; i < 3; ++i) world.Step(1 / 60.f);
  return 0;
}
