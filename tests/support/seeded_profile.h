// A saved profile for a launch or a benchmark to start from, written by the game's own writers into
// a data folder, so it reads back exactly as one the game saved:
//
//   tv::testing::WriteProfile(dir / "profile", {.keys = 3, .firstRunBonusTaken = true});
//
// By default the player is past the first-run guide and the rest is a new profile's. The in-process
// game state is fresh again afterwards. Links the core (tv_core).
#pragma once

#include <filesystem>

#include "core/core_start.h"
#include "core/modules.h"

namespace tv::testing {

struct ProfileSeed {
  bool guideDone = true;            // the first runs' guide is over: runs score
  int keys = -1;                    // keys owned; -1 leaves a new profile's
  bool firstRunBonusTaken = false;  // the first ended run's bonus was paid: a run ends on the continue offer
};

inline void WriteProfile(const std::filesystem::path& folder, const ProfileSeed& seed = {}) {
  game::StartCore(folder.string());
  game::Modules.LoadDataSave();  // binds the profile's scrambling key
  if (seed.guideDone) {
    game::Modules.gameGuide = "NO";
    game::Modules.SaveGameGuide();
  }
  if (seed.keys >= 0) {
    game::Modules.totalKey = seed.keys;
    game::Modules.SaveKey();
  }
  if (seed.firstRunBonusTaken) {
    game::Modules.bonusFirst = 1;
    game::Modules.SaveBonusWinFirst();
  }
  game::StopCore();
  game::Modules = game::ModulesState{};
}

}  // namespace tv::testing
