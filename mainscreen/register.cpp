#include "mainscreen/register.h"

#include "mainscreen/continue_dialogs.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/item_buy.h"
#include "mainscreen/main_screen_button.h"
#include "mainscreen/message_box.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/pause_dialog.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_holder.h"
#include "runner/runner_hooks.h"
#include "world/terrain_hooks.h"

namespace game {

void RegisterMainScreenComponents() {
  RunnerHooks().gameOver = &HandleGameOver;
  RunnerHooks().setAllowHoverbike = &SetAllowHoverbike;
  tv::RegisterComponent<PageMainGame>();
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
  TerrainHooks().showMessageBonusRoad = &ShowMessageBonusRoad;
}

}  // namespace game
