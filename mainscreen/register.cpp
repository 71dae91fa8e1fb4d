/*
 * Connects the main screen to the rest of the game: function hooks let the runner, the terrain and
 * bought items reach it, and component registration lets scenes create its types by name. It has
 * to run before a scene that names these types is loaded.
 */
#include "mainscreen/register.h"

#include "mainscreen/continue_dialogs.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/item_buy.h"
#include "mainscreen/main_screen_button.h"
#include "mainscreen/message_box.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/pause_dialog.h"
#include "mainscreen/practice_pace.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_holder.h"
#include "mainscreen/watch_crash.h"
#include "core/modules.h"
#include "runner/power_up_hooks.h"
#include "runner/runner_hooks.h"
#include "world/terrain_hooks.h"

namespace game {

namespace {
// A bought item goes to the power-ups like a pickup, marked as bought.
void UseBoughtItem(TypeItems item, float pointX, bool useBuy) {
  // The hook is read at each use, so the power-ups may install theirs before or after this
  // registration; while it is null, the call does nothing.
  if (PowerUpHooks().runFunctionItem) PowerUpHooks().runFunctionItem(item, pointX, useBuy);
}

// The multiplier's "+n" floats up over the run.
void ShowAddPointOverRun(int pointAdd) { ShowPanelEffectAddPoint(pointAdd, {}, Modules.containEffectAddPoint, 0.3f); }
}  // namespace

void RegisterMainScreenComponents() {
  RunHooks().runFunctionItem = &UseBoughtItem;
  RunnerHooks().showAddPoint = &ShowAddPointOverRun;
  RunnerHooks().gameOver = &HandleGameOver;
  // Besides storing the flag, the target shows or hides the lock on the run's headStart buttons; a
  // repeated value returns early.
  RunnerHooks().setAllowHoverbike = &SetAllowHoverbike;
  tv::RegisterComponent<PageMainGame>();
  tv::RegisterComponent<PracticePace>();
  tv::RegisterComponent<MessagePauseGame>();
  tv::RegisterComponent<MessageTimeCount>();
  tv::RegisterComponent<UpdateCountTime>();
  tv::RegisterComponent<MessageSaveMe>();
  tv::RegisterComponent<MessageBuyKeys>();
  tv::RegisterComponent<MessageBonusFirst>();
  tv::RegisterComponent<DeactiveMessageBox>();
  tv::RegisterComponent<DisableMe>();
  tv::RegisterComponent<AutoDisableMe>();
  tv::RegisterComponent<ButtonItemBuy>();
  tv::RegisterComponent<EffectUpScore>();
  tv::RegisterComponent<EmptyScreenHolder>();
  tv::RegisterComponent<MainScreenButton>();
  tv::RegisterComponent<WatchCrash>();
  TerrainHooks().showMessageBonusRoad = &ShowMessageBonusRoad;
}

}  // namespace game
