#include "mainscreen/page_main_game.h"
#include "mainscreen/register.h"

namespace game {

void RegisterMainScreenComponents() { tv::RegisterComponent<PageMainGame>(); }

}  // namespace game
