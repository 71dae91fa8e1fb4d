#pragma once
// Lets scene files name the mission and challenge dialogs and the run's mission progress.
namespace game {
void RegisterMissionsComponents();
}
