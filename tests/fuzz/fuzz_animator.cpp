// Animator controllers (states, triggers, transitions) are content: any text parses or fails with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/animator.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::AnimatorController controller;
  std::string error;
  if (!tv::ParseAnimatorController(text, controller, &error) && error.empty()) __builtin_trap();
  return 0;
}
