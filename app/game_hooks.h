#pragma once
// Where the app meets the engine's systems and the game: one place that knows every folder.

#include <string>

#include "app/options.h"

namespace tv {
class World;
class Input;
class Presenter;
class DumpSink;
}  // namespace tv

namespace app {

// Registers every component type of the engine and the game, so scene files can name them.
void RegisterAllComponents();
// Prepares the game's services (profile folder, language, web service) before the first scene.
void StartGame(const Options& options, tv::World& world);
// Lets the presenter draw the interface over the scene.
void AttachPresenter(tv::Presenter& presenter);
// Right after input was read: the interface takes the presses and clicks it handles. False when no
// interface system exists (then the app delivers `click PATH` itself).
bool RouteInterfaceInput(tv::Input& input, int screenWidth, int screenHeight, float dt);
// At the end of a frame that drew nothing: lays the interface out so the next presses hit what a
// player would have seen.
void LayOutInterface(int screenWidth, int screenHeight);
// Flushes and closes what StartGame opened.
void StopGame();
// The scene a launch starts at when --scene is not given.
std::string FirstScene(const std::string& contentDir);
// The part of the frame now running (0 interface input ... 6 after-frame, 7 drawing and the end), for
// the run recorder.
void SetFramePart(int part);
// The game state and the saved profile, for --dump.
void DumpGameState(tv::DumpSink& modules, tv::DumpSink& store);

}  // namespace app
