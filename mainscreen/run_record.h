#pragma once
// The run's record-level steps on the game state: the run reset, the continue's price and record
// half (the paid continue itself is in run_continue.h), the run end with its saves, the interstitial check, the first-run bonus and the head-start
// lock. They act on `game::Modules` and reach scene components by method name
// (SendMessage), so the runner, the terrain and the result screens can call them and be called back
// without knowing each other's headers. A call by name carries no arguments: the callee's
// argument-less method is the form these callers mean (RequestInterstitial: load without showing;
// StartShowMessage: refresh without a language pass).
//
//   game::ModulesResetGame();                       // before every run
//   game::RebornGame();                             // the record half of a paid continue
//   game::HandleGameOver();                         // saves coins, best score, resume point
//
// Does not: draw or open dialogs itself (a result screen that is not in the scene opens nothing and
// the main screen goes back to the menu), or save anything the run did not change.

#include "core/component_lookup.h"

namespace tv {
class Component;
}  // namespace tv

namespace game {

// Continue price for the continue number `timeSaveMe` (0 for the first): 2 to that power.
int RebornCost(int timeSaveMe);

void ModulesResetGame();
void RebornGame();
void HandleGameOver();
void CheckShowAds();
void ShowBonusFirst();
void SetAllowHoverbike(bool valueSet);
// The sensitivity step added to the scene thresholds: round((50 - sensitivity) / 10 * 2).
int SensitivityOffset(int valueSensitivity);

// The advert controller (ADSController), on a root object of its own that outlives scene loads; null
// while the game has none.
tv::Component* AdvertController();

}  // namespace game
