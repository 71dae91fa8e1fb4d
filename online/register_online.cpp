#include "online/register_online.h"

#include "online/page_achievement.h"
#include "online/rival_list.h"
#include "platform/scene/component.h"

namespace game {

void RegisterOnlineComponents() {
  tv::RegisterComponent<LoadListEnemy>();
  tv::RegisterComponent<RivalPanel>();
  tv::RegisterComponent<PageAchievement>();
}

}  // namespace game
