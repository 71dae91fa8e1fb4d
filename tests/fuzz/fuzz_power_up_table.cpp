// The power-up table is content a modder edits: any text loads or fails with a reason, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/modules.h"
#include "platform/scene/world.h"
#include "runner/power_up_table.h"
#include "runner/run_physics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool registered = [] {
    game::RegisterRunnerComponents();
    return true;
  }();
  (void)registered;
  tv::World world;  // fresh each time, with a small body and item made in code
  world.SetContentDir(TV_CONTENT_DIR);
  tv::SceneObject* runner = world.CreateTemplate("Runner");
  world.CreateObject("Hand", world.CreateObject("Arm", runner));
  world.CreateTemplate("Magnet");
  game::Modules = game::ModulesState{};
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!game::LoadPowerUpTable(world, text, "fuzz.txt", &error) && error.empty()) __builtin_trap();
  return 0;
}
