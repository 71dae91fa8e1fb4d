#pragma once
// The frame loop's side of the run recorder and the replay player (app/main.cpp drives them).
//
//   app::StartRecorder(options);                      // after StartGame: every run is recorded
//   app::LoadReplay(file, &error)                     // --replay: false with the file's one-line reason
//   each frame:  float dt;
//     if (!app::NextReplayStep(&dt)) dt = app::TakeFrameStep(measured);   // a replay's own step, or the clock's
//     ... PumpEvents ...; app::BeforeInput(input, now); input.BeginFrame(now);
//     app::UpdateReplayFrame(world, input, w, h, dt)  // UpdateFrame, or the first frame of a replayed run
//     ... app::AfterFrame();
//   app::ReplayOutcome(&message)                     // 0 repeats, 1 diverges ("diverges at frame N"), 2 error
//
// Without the replay folder in the build these do nothing and the loop runs as before.

#include <string>

#include "app/options.h"

namespace tv {
class World;
class Input;
}  // namespace tv

namespace app {

void StartRecorder(const Options& options);
void StopRecorder();
bool LoadReplay(const std::string& file, std::string* error);
// The screen the loaded replay was recorded on (false when none is loaded), so a window opens at it.
bool ReplayScreenSize(int* width, int* height);
// True while a replay is loaded and not yet over.
bool ReplayPending();
// The step of the next replayed frame; false when no replay plays this frame (the clock steps it).
bool NextReplayStep(float* dt);
float TakeFrameStep(double measuredSeconds);
void BeforeInput(tv::Input& input, double now);
void UpdateReplayFrame(tv::World& world, tv::Input& input, int screenWidth, int screenHeight, float dt);
void AfterFrame();
// Once the loop ends: how the replay went, with its line for the player.
int ReplayOutcome(std::string* message);

}  // namespace app
