/*
 * Registers the online components by type, so that scene files can name the rival loader, its
 * panel, the achievement page and the duel and room messages. No component is created here; a new
 * type needs its own registration call.
 */
#include "online/register_online.h"

#include "online/duel_result.h"
#include "online/online_dialogs.h"
#include "online/page_achievement.h"
#include "online/rival_list.h"
#include "platform/scene/component.h"

namespace game {

void RegisterOnlineComponents() {
  tv::RegisterComponent<LoadListEnemy>();
  tv::RegisterComponent<RivalPanel>();
  tv::RegisterComponent<PageAchievement>();
  tv::RegisterComponent<RunEffectViewEnemy>();
  tv::RegisterComponent<ColorBGWinLose>();
  tv::RegisterComponent<MessageResultOnline>();
  tv::RegisterComponent<MessageNetwork>();
  tv::RegisterComponent<MessageFindOpponent>();
  tv::RegisterComponent<MessageRoom>();
  tv::RegisterComponent<ButtonRoom>();
  tv::RegisterComponent<SendViewEnemy>();
  tv::RegisterComponent<SendViewEnemyNew>();
}

}  // namespace game
