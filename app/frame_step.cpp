#include "app/frame_step.h"

#include <cstdio>

#include "app/game_hooks.h"
#include "platform/input/input.h"
#include "platform/scene/world.h"

namespace app {
namespace {

// Without an interface system, `click PATH` reaches the object as the message "Click".
void DeliverClicks(tv::World& world, tv::Input& input) {
  for (const std::string& path : input.clicks()) {
    tv::SceneObject* o = world.Find(path);
    if (!o || !o->activeInHierarchy()) {
      std::fprintf(stderr, "input: no active object at %s\n", path.c_str());
      continue;
    }
    o->SendMessage("Click");
  }
}

}  // namespace

void UpdateFrame(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt) {
  if (!RouteInterfaceInput(input, screenWidth, screenHeight, dt)) DeliverClicks(world, input);
  world.RunEarlyFrame();
  world.RunFixedSteps();
  world.RunFrame();
  world.RunTimers();
  world.RunTasks();
  world.RunAfterFrame();
}

}  // namespace app
