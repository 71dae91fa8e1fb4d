// Chunk maps are content a modder edits: any text compiles into a chunk or fails with a reason,
// never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene/world.h"
#include "world/chunk_map.h"
#include "world/register_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    game::RegisterWorldComponents();
    return true;
  }();
  (void)registered;
  tv::World world;  // a fresh one each time: a failed compile must not depend on an earlier input
  world.SetContentDir(TV_CONTENT_DIR);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  tv::SceneObject* chunk = game::CompileChunk(world, text, "fuzz.txt", &error, nullptr);
  if (!chunk && error.empty()) __builtin_trap();
  return 0;
}
