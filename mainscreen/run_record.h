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
//   game::HandleGameOver();                         // result screen now; coins, best, resume point saved over the next frames
//   game::GoHomeKeepingRun(object());               // a dialog's way home: the same saves, no result screen
//
// Does not: draw or open dialogs itself (a result screen that is not in the scene opens nothing and
// the main screen goes back to the menu), or save anything the run did not change.

#include "core/component_lookup.h"
#include "core/engine_refs.h"

namespace tv {
class Component;
class SceneObject;
}  // namespace tv

namespace game {

struct ModulesState;

// Continue price for the continue number `timeSaveMe` (0 for the first): 2 to that power.
int RebornCost(int timeSaveMe);

void ModulesResetGame();
void RebornGame();
void HandleGameOver();
// The result screen the run end would open now (none for a practice run): the new best's, the
// mystery boxes', else the leaderboards'.
const SceneRef* ResultScreenFor(const ModulesState& m);
// Lays that screen out while it is still hidden, in the frame before the run end (the offer's last
// step): the run-end frame finds its texts shaped and its nodes at hand.
void PrepareResultScreen();
// A run left for the menu from a dialog with no result screen (home from the pause, the duel's
// result): the interstitial that arrived, the resume point, a new best score and the run's coins
// saved, `dialog` hidden, and the menu again with no run started by itself.
void GoHomeKeepingRun(tv::SceneObject& dialog);
void CheckShowAds();
void ShowBonusFirst();
void SetAllowHoverbike(bool valueSet);
// The sensitivity step added to the scene thresholds: round((50 - sensitivity) / 10 * 2).
int SensitivityOffset(int valueSensitivity);

// The advert controller (ADSController), on a root object of its own that outlives scene loads; null
// while the game has none.
tv::Component* AdvertController();

}  // namespace game
