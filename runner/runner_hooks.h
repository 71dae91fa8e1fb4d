#pragma once
// What the runner asks of the screens around the run, as plain function slots they fill in when they
// start (null slots fall back as noted). Keeps runner/ free of main-screen headers: the main screen
// includes the runner, never the other way round.
//
//   game::RunnerHooks().gameOver = &game::HandleGameOver;

namespace game {

struct RunnerHookSlots {
  // The run has ended (the status is already `over`): saves and the result screens. Null: nothing more.
  void (*gameOver)() = nullptr;
  // Whether a flying item may be bought now (false under a roof). Null: only the game state's flag.
  void (*setAllowHoverbike)(bool allow) = nullptr;
  // The floating "+n" over the multiplier when it grows. Null: no effect, the text still changes.
  void (*showAddPoint)(int pointAdd) = nullptr;
  // The guide is over: the main screen offers the mission and challenge. Null: nothing.
  void (*showMissionsChallenge)() = nullptr;
};

RunnerHookSlots& RunnerHooks();

// Calls through the slots, with their fallbacks.
void RunnerGameOver();
void RunnerSetAllowHoverbike(bool allow);

}  // namespace game
