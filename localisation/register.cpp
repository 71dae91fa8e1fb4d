#include "localisation/register.h"

#include "localisation/auto_scale_ui_label.h"
#include "localisation/main_game_language.h"

namespace game {

void RegisterLocalisationComponents() {
  tv::RegisterComponent<AutoScaleUILabel>();
  tv::RegisterComponent<MainGameLanguage>();
}

}  // namespace game
