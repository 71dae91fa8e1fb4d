#pragma once
// The update half of one frame, between the clock and the drawing, in the order documented at the top
// of app/main.cpp. The program and the whole-game benchmark step frames through this one function.

namespace tv {
class World;
class Input;
}  // namespace tv

namespace app {

// Input already read for `now` is routed (interface first), then fixed steps, frame hooks, timers,
// tasks and after-frame hooks run.
void UpdateFrame(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt);

// The first frame of a replayed run: the parts of the frame before `phase` (a game::FramePhase) are
// skipped, `atPhase` runs in their place (the run's reset), then the rest of the frame (from that part
// itself when it is the fixed steps or the frame hooks: what the reset made takes part in that pass).
void UpdateFrameAround(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt, int phase,
                       void (*atPhase)());

}  // namespace app
