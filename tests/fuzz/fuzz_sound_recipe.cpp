// Sound recipes are content: any text parses or fails with a reason, and a short recipe renders.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/audio/sound_recipe.h"
#include "platform/audio/synth.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::SoundRecipe recipe;
  std::string error;
  if (!tv::ParseSoundRecipe(text, recipe, &error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Rendering is bounded by the parser (60 s a clip); a fuzz run renders only the short ones.
  if (recipe.length <= 0.25f && recipe.layers.size() <= 8 && recipe.echoDelay <= 0.25f) {
    const std::vector<std::int16_t> pcm = tv::RenderSound(recipe);
    if (pcm.size() > static_cast<size_t>(tv::kSoundRate) + 64) __builtin_trap();
  }
  return 0;
}
