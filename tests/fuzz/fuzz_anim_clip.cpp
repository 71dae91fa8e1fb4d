// Animation clips are content a modder edits: any text parses into a clip or fails with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/anim/anim_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::AnimClip clip;
  std::string error;
  if (!tv::ParseAnimClip(text, clip, &error) && error.empty()) __builtin_trap();
  return 0;
}
