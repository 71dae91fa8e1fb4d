#pragma once
// Where the app meets the engine's systems and the game: one place that knows every folder.

#include <nlohmann/json.hpp>
#include <string>

#include "app/options.h"

namespace tv {
class World;
}

namespace app {

// Registers every component type of the engine and the game, so scene files can name them.
void RegisterAllComponents();
// Prepares the game's services (profile folder, language, web service) before the first scene.
void StartGame(const Options& options, tv::World& world);
// Flushes and closes what StartGame opened.
void StopGame();
// The scene a launch starts at when --scene is not given.
std::string FirstScene(const std::string& contentDir);
// The game state and the saved profile, for --dump.
void DumpGameState(nlohmann::json& modules, nlohmann::json& store);

}  // namespace app
