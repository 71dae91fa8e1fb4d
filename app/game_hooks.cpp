#include "app/game_hooks.h"

#include <filesystem>

#include "app/demo_components.h"

namespace app {

void RegisterAllComponents() { RegisterDemoComponents(); }

void StartGame(const Options&) {}

void StopGame() {}

std::string FirstScene(const std::string& contentDir) {
  namespace fs = std::filesystem;
  for (const char* name : {"Logo", "Demo", "Clockwork"})
    if (fs::exists(fs::path(contentDir) / "scenes" / (std::string(name) + ".json"))) return name;
  return "Clockwork";
}

void DumpGameState(nlohmann::json& modules, nlohmann::json& store) {
  modules = nlohmann::json::object();
  store = nlohmann::json::object();
}

}  // namespace app
