// The frame rate setting: each press of the row, what the battery saver switches, and a restart.
#include "core/frame_rate.h"

#include <gtest/gtest.h>

#include "core/launch_counter.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/render/frame_pacing.h"
#include "platform/render/particle_system.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {

// Plays the setting against an in-memory store, with Relaunch as the restart: the store survives
// it and Modules does not. The checks also read the engine's requested rate and culling, which
// outlive a single test.
class FrameRateSetting : public ::testing::Test {
 protected:
  void SetUp() override {
    store = tv::KvStore::InMemory();
    SaveLoadData::BindStore(store.get());
    Env() = ProfileEnv{};
    Env().deviceUniqueIdentifier = "Dev01abcdefghijklmnop";
    Relaunch();
  }
  void TearDown() override {
    // The store member is destroyed only after TearDown, so it is unbound first and SaveLoadData
    // keeps no pointer to it.
    SaveLoadData::BindStore(nullptr);
    Env() = ProfileEnv{};
    Modules = ModulesState{};
    // Runs after Modules is reset, handing the default rate and culling to the engine so the next
    // test does not inherit the battery mode.
    ApplyFrameRate();
  }
  void Relaunch() {
    Modules = ModulesState{};
    CountLaunchAndLoadProfile();
  }
  std::unique_ptr<tv::KvStore> store;
};

TEST_F(FrameRateSetting, EachPressStepsTheRateAndTheBatterySaverSetsWhatItSays) {
  EXPECT_EQ(ChosenFrameRate(), 60) << "a new player plays at 60";
  EXPECT_EQ(tv::RequestedFrameRate(), 60);
  // Medium differs from both High (0) and Low (2), so the third press shows that the level was
  // really remembered.
  Modules.reducedEffect = 1;  // the player had picked Medium effects
  struct Step {
    const char* why;
    int rate;
    bool battery;
    int effects;
  } presses[] = {
      {"60 -> 120", 120, false, 1},
      {"120 -> the battery saver: 30 frames, low effects", 30, true, 2},
      {"the battery saver -> 30: the effects level comes back", 30, false, 1},
      {"30 -> 60", 60, false, 1},
  };
  // The presses build on each other: every row is the state after one more step from the starting
  // 60.
  for (const Step& s : presses) {
    StepFrameRate();
    EXPECT_EQ(ChosenFrameRate(), s.rate) << s.why;
    EXPECT_EQ(tv::RequestedFrameRate(), s.rate) << s.why << ": the window follows at once";
    EXPECT_EQ(Modules.batteryMode, s.battery ? 1 : 0) << s.why;
    EXPECT_EQ(tv::ParticleSystem::offscreenCulling(), s.battery) << s.why << ": no particles off screen";
    EXPECT_EQ(Modules.reducedEffect, s.effects) << s.why;
    EXPECT_EQ(store->GetString("SaveReducedEffect"), std::to_string(s.effects)) << s.why << ": saved with the row";
  }
}

TEST_F(FrameRateSetting, AnEffectsLevelPickedInTheBatterySaverStandsAfterIt) {
  SetBatteryMode(true);
  ASSERT_EQ(Modules.reducedEffect, 2);
  // The level is no longer the Low that the battery mode set, so leaving the mode must not restore
  // the remembered one.
  Modules.reducedEffect = 0;  // the player asks for High while saving the battery
  SetBatteryMode(false);
  EXPECT_EQ(Modules.reducedEffect, 0);
}

TEST_F(FrameRateSetting, TheChoiceSurvivesARestart) {
  StepFrameRate();  // 120
  Relaunch();
  EXPECT_EQ(ChosenFrameRate(), 120);
  StepFrameRate();  // the battery saver
  // The engine is set wrong on purpose, so the checks below pass only if the load applies the
  // stored mode.
  tv::RequestFrameRate(60);
  tv::ParticleSystem::SetOffscreenCulling(false);
  Relaunch();
  EXPECT_EQ(Modules.batteryMode, 1);
  EXPECT_EQ(tv::RequestedFrameRate(), 30) << "the load hands the rate on before the first frame";
  EXPECT_TRUE(tv::ParticleSystem::offscreenCulling());
  EXPECT_EQ(Modules.reducedEffect, 2);
  // The level to give back has passed through a reload by now, since Relaunch wiped Modules after
  // the battery mode was entered.
  StepFrameRate();  // back to 30 frames, effects as before the battery saver
  Relaunch();
  EXPECT_EQ(ChosenFrameRate(), 30);
  EXPECT_EQ(Modules.reducedEffect, 0);
}

TEST_F(FrameRateSetting, ADamagedStoredRateReadsAsSixty) {
  // None of these is 30, 60 or 120: an in-between rate, zero, a negative, plain letters and a huge
  // number.
  for (const char* stored : {"45", "0", "-30", "abc", "1000000"}) {
    SaveLoadData::SaveData("SaveFrameRate", stored, true);
    Relaunch();
    EXPECT_EQ(ChosenFrameRate(), 60) << stored;
  }
}

}  // namespace
}  // namespace game
