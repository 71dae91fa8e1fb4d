// Sprite recipes are content: any text builds the atlas or fails with a reason, keeping the atlas it had.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::ui::SpriteAtlas atlas;
  std::string error;
  if (!atlas.LoadRecipesFromText(text, &error) && error.empty()) __builtin_trap();
  (void)atlas.Find("panel");
  return 0;
}
