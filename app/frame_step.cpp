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

// The frame's parts in their order; the numbers are the recorder's phases.
void RunPart(int part, tv::World& world, tv::Input& input, int w, int h, float dt) {
  SetFramePart(part);
  switch (part) {
    case 0:
      if (!RouteInterfaceInput(input, w, h, dt)) DeliverClicks(world, input);
      break;
    case 1: world.RunEarlyFrame(); break;
    case 2: world.RunFixedSteps(); break;
    case 3: world.RunFrame(); break;
    case 4: world.RunTimers(); break;
    case 5: world.RunTasks(); break;
    case 6: world.RunAfterFrame(); break;
  }
}
constexpr int kParts = 7;
constexpr int kFixedPart = 2;
constexpr int kFramePart = 3;

}  // namespace

void UpdateFrame(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt) {
  for (int part = 0; part < kParts; ++part) RunPart(part, world, input, screenWidth, screenHeight, dt);
  SetFramePart(kParts);  // what follows (drawing, the end of the frame)
}

void UpdateFrameAround(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt, int phase,
                       void (*atPhase)()) {
  SetFramePart(phase);
  atPhase();
  // A reset from a fixed step or a frame hook makes its objects in time for that same pass (their first
  // frame comes in it), so that part runs after it; any other part went on past the reset.
  const int next = phase == kFixedPart || phase == kFramePart ? phase : phase + 1;
  for (int part = next; part < kParts; ++part) RunPart(part, world, input, screenWidth, screenHeight, dt);
  SetFramePart(kParts);
}

}  // namespace app
