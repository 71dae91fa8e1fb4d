#pragma once
// The launch count and the profile load that the loading scene runs once per
// launch, before anything reads the profile.

namespace game {

// Reads "SaveTotalUseGame" into Modules.totalUseGame; on the very first launch
// stamps the free-reward timers ("GetSkis", "GetKey"); counts this launch
// (at most 1000), stores and flushes it; then loads the saved profile.
void CountLaunchAndLoadProfile();

}  // namespace game
