#pragma once
// Lets a button inside a template reach the main screen: the button names the main screen's
// operation, and this component on the same object passes the press on.
//
//   "components": [{"type": "Button", "method": "ButtonShopClick"}, {"type": "MainScreenButton"}]
//
// Does not: act while no main screen is live.

#include "mainscreen/page_main_game.h"
#include "platform/scene/component.h"

namespace game {

class MainScreenButton : public tv::Component {
  TV_COMPONENT(MainScreenButton)
 public:
  METHODS(ButtonPauseGameClick, ButtonMenuSettingClick, ButtonRankingClick, ButtonHeroClick, ButtonShopClick,
          ButtonOnlineClick, ButtonSkisMenuClick, ButtonMenuKeyClick, ButtonMissionsClick, ButtonChallengeClick,
          ButtonRateClick, ButtonTapToPlayClick)
#define TV_FORWARD(name) \
  void name() {          \
    if (PageMainGame* p = PageMainGame::Main()) p->name(); \
  }
  TV_FORWARD(ButtonPauseGameClick)
  TV_FORWARD(ButtonMenuSettingClick)
  TV_FORWARD(ButtonRankingClick)
  TV_FORWARD(ButtonHeroClick)
  TV_FORWARD(ButtonShopClick)
  TV_FORWARD(ButtonOnlineClick)
  TV_FORWARD(ButtonSkisMenuClick)
  TV_FORWARD(ButtonMenuKeyClick)
  TV_FORWARD(ButtonMissionsClick)
  TV_FORWARD(ButtonChallengeClick)
  TV_FORWARD(ButtonRateClick)
  TV_FORWARD(ButtonTapToPlayClick)
#undef TV_FORWARD
};

}  // namespace game
