#include "mainscreen/page_main_game.h"
#include "mainscreen/register.h"
#include "mainscreen/run_record.h"
#include "runner/runner_hooks.h"

namespace game {

void RegisterMainScreenComponents() {
  RunnerHooks().gameOver = &HandleGameOver;
  RunnerHooks().setAllowHoverbike = &SetAllowHoverbike;
  tv::RegisterComponent<PageMainGame>();
}

}  // namespace game
