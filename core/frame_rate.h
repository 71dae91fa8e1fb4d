#pragma once
// The frame rate setting: 30, 60 or 120 frames a second, or the battery mode (30 frames a second, the
// low effects level, no particles off screen). The settings row steps it; it applies at once and is
// kept with the other settings.
//
//   game::StepFrameRate();      // 30 -> 60 -> 120 -> battery -> 30, applied and saved
//   game::ApplyFrameRate();     // hands the rate and the particle culling to the engine (the profile
//                               // load calls it, so a restart comes back at the chosen rate)
//   game::ChosenFrameRate();    // what the window runs at: 30 in the battery mode, else Modules.frameRate
//
// Entering the battery mode remembers the effects level and sets Low; leaving it gives that level
// back, unless the player picked another level meanwhile (their pick stands). The frame rate chosen
// before the battery mode is kept (Modules.frameRate) for when the player picks a rate again.
// Does not: pace frames (the presenter does), or change the simulation's fixed step.

namespace game {

inline constexpr int kBatteryFrameRate = 30;

int ChosenFrameRate();
void ApplyFrameRate();
void StepFrameRate();
// Turns the battery mode on or off (its effects level with it) and applies it; not saved.
void SetBatteryMode(bool on);

}  // namespace game
