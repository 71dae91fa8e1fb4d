// A new player's game in the test's own process, before any scene: every component type registered as
// the program registers them, a fresh game state on an in-memory profile store, and a world that reads
// the shipped content. Derive a fixture from FreshGameTest and load scenes into `world`; a fixture whose
// device id matters calls StartFresh(device) from its own SetUp. TearDown puts the shared state back.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_hooks.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/input/input.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"

namespace game {

class FreshGameTest : public ::testing::Test {
 public:
  // `device` is the device id the profile's scrambling is keyed on ("": a new profile's default).
  void StartFresh(const std::string& device = "") {
    app::RegisterAllComponents();
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    Env() = ProfileEnv{};
    if (!device.empty()) Env().deviceUniqueIdentifier = device;
    Modules = ModulesState{};
    tv::Input::Get().Reset();
    world.SetContentDir("content");
  }
  void SetUp() override { StartFresh(); }
  void TearDown() override {
    tv::Time::SetScale(1);
    tv::Input::Get().Reset();
    SaveLoadData::BindStore(nullptr);
    Modules = ModulesState{};
    Env() = ProfileEnv{};
  }

  std::unique_ptr<tv::KvStore> store;
  tv::World world;
};

}  // namespace game
