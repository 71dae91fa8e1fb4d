#pragma once
// The duel's end: the duel panel that says YOU WIN / YOU LOSE over the run, the win counters and their
// tiered coin bonuses, the result text effect and the result dialog whose button resets the run.
//
//   Modules.startViewOnline = true;                 // a duel's caller, before the run
//   duelPanel->StartView(playerWon);                // once the outcome is known
//   duelPanel->HideEffect();                        // when its display ends: the result dialog
//
// Win bonuses: 1000 coins at 3 wins, 5000 at 10 and 10000 at 30; a tier reached with lower tiers unpaid
// pays them too. Wins count up to 100 in total; winNow, loseNow and failNow count since the last stored
// score post (which clears them).
//
// Does not: decide who won, start a duel or set duel mode (its caller does), or count failNow.

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

struct WinBonus {
  int coins = 0;       // 0: no bonus
  int tierAfter = 0;   // bonusWin after this win
  const char* title = "";  // the count in "WIN ? TIMES"
};
// The bonus for reaching `totalWin` wins with tiers up to `bonusWin` already paid.
WinBonus ChooseWinBonus(int totalWin, int bonusWin);

// The result text effect: the headline, and the title and bonus when both are given; pays the bonus.
// typeMessage 0 = win, 1 = lose.
void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus);

class RunEffectViewEnemy : public tv::Component {
  TV_COMPONENT(RunEffectViewEnemy)
 public:
  tv::ObjectRef textMessage;
  tv::Color colorWin{0, 1, 0, 1};
  tv::Color colorLose{1, 0, 0, 1};
  std::string audioEffect;
  tv::ObjectRef avatarEnemy, imageCheck, imageLoading;
  bool statusRun = false;
  tv::ObjectRef modelResultOnline;
  bool mesWin = true;
  std::string stringTitle;
  int bonusCoins = 0;
  FIELDS(textMessage, colorWin, colorLose, audioEffect, avatarEnemy, imageCheck, imageLoading, statusRun,
         modelResultOnline, mesWin, stringTitle, bonusCoins)
  METHODS(ResetView, HideEffect, StartViewWin, StartViewLose)

  void ResetView();
  void StartView(bool gameWin);
  void StartViewWin() { StartView(true); }
  void StartViewLose() { StartView(false); }
  void HideEffect();
};

// The result background's two looks.
class ColorBGWinLose : public tv::Component {
  TV_COMPONENT(ColorBGWinLose)
 public:
  std::string background, glow;  // material names
  tv::Color winBackground{0.16f, 0.45f, 0.2f, 1}, loseBackground{0.45f, 0.14f, 0.14f, 1};
  tv::Color winGlow{0.6f, 1, 0.5f, 1}, loseGlow{1, 0.45f, 0.35f, 1};
  FIELDS(background, glow, winBackground, loseBackground, winGlow, loseGlow)
  void SetColor(bool winStatus);
};

class MessageResultOnline : public tv::Component {
  TV_COMPONENT(MessageResultOnline)
 public:
  tv::ObjectRef textButOkay;
  FIELDS(textButOkay)
  METHODS(ShowMessageBox, UpdateLanguages, ButtonOkayClick)
  void ShowMessageBox();
  void UpdateLanguages();
  void ButtonOkayClick();
};

}  // namespace game
