/*
 * Ties the localisation's component classes to the scene system, so that templates can create them
 * by name; it has to run before the first template that uses one of them is instantiated, as the
 * settings tests do in their setup.
 */
#include "localisation/register.h"

#include "localisation/auto_scale_ui_label.h"
#include "localisation/device_hints.h"
#include "localisation/lang_label.h"
#include "localisation/main_game_language.h"
#include "localisation/menu_offers.h"
#include "localisation/message_list_language.h"
#include "localisation/message_setting.h"
#include "localisation/play_options_dialog.h"
#include "localisation/setting_frame_rate.h"

namespace game {

// A new component of this folder needs its own line here before a scene file can name it.
void RegisterLocalisationComponents() {
  tv::RegisterComponent<AutoScaleUILabel>();
  tv::RegisterComponent<LangLabel>();
  tv::RegisterComponent<MainGameLanguage>();
  tv::RegisterComponent<DeviceHints>();
  tv::RegisterComponent<MessageSetting>();
  tv::RegisterComponent<MessageListLanguage>();
  tv::RegisterComponent<MessagePlayOptions>();
  tv::RegisterComponent<ButtonLanguage>();
  tv::RegisterComponent<MessageRate>();
  tv::RegisterComponent<MessageShareFB>();
  tv::RegisterComponent<MessageInviteFB>();
  tv::RegisterComponent<MainMenuOffers>();
  tv::RegisterComponent<MenuOfferButton>();
  tv::RegisterComponent<CurvedWorldSetting>();
  tv::RegisterComponent<FrameRateRow>();
}

}  // namespace game
