#pragma once
// PageAchievement: the leaderboards ("top run") screen. The player's keys, coins and best score, the
// runner in a pose, a blinking double-coins offer right after a run (paid by a rewarded video), and four
// tabs of boards: friends (a log-in card only), country, world and multiplayer.
//
//   holder->SetActive(true);
//   holder->FindChild("MainCamera")->SendMessage("CallStart");   // the run end and the rank buttons
//
// Each opening posts the best score; once a post has been stored the country, world and multiplayer
// boards are read (all at once) and each answer rebuilds its list, destroying the one before. Every row
// shows the placeholder picture until its own arrives; a board that does not come keeps its waiting dots.
// Play starts a run, home (or the back key) goes to the menu, the shop button opens the shop.
//
// Does not: post again while hidden (hiding cancels the re-checks and stops every download), sort the
// boards (the service sends them best first), or pay anything but the video's double coins.

#include <string>
#include <vector>

#include "online/board_list.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class PageAchievement : public tv::Component {
  TV_COMPONENT(PageAchievement)
 public:
  tv::ObjectRef textKey, textCoin, textHighScore, textHighCoin;
  tv::Vec3 pointShowHero;
  tv::Vec3 scaleShowHero{1, 1, 1};
  tv::ObjectRef fbAvatar, fbName, fbScore, fbIndex;
  tv::ObjectRef doubleCoin;
  tv::ObjectRef listTempFriend, listTempCountry, listTempWorld, listTempMultiplayer;
  tv::ObjectRef parentListFriend, parentListCountry, parentListWorld, parentListMultiplayer;
  tv::ObjectRef panelFBLogin;
  tv::ObjectRef panelLoadingA, panelLoadingB, panelLoadingC, panelLoadingD;
  tv::Vec3 pointListFriend, pointListCountry, pointListWorld, pointListMultiplayer;
  tv::Color colorBlinkCoinA{1, 1, 1, 1}, colorBlinkCoinB{0, 1, 0, 1};
  tv::Color colorBlinkTextA{0, 0, 0, 1}, colorBlinkTextB{1, 1, 1, 1};
  tv::Color colorOwnRow{1, 0.84f, 0.31f, 1};
  bool statusPost = false;
  // Tab buttons, in the order friends, country, world, multiplayer; the chosen one takes colorTabOn.
  std::vector<tv::ObjectRef> tabButtons;
  tv::Color colorTabOn{0.96f, 0.49f, 0, 1}, colorTabOff{0.22f, 0.29f, 0.67f, 1};
  tv::ObjectRef textPlay, textScore, textDoubleCoin, textNoName;
  tv::ObjectRef textTopFriendA, textTopFriendB, textTopFriendC, textTopCountryA, textTopCountryB, textTopCountryC;
  tv::ObjectRef textTopWorldA, textTopWorldB, textTopWorldC, textTopMultiplayerA, textTopMultiplayerB,
      textTopMultiplayerC;
  tv::ObjectRef textLoginFB, textNoteBonus, textLoadingA, textLoadingB, textLoadingC, textLoadingD;

  void VisitFields(tv::FieldVisitor& visitor) override;
  METHODS(CallStart, ChangeAllLanguage, DoubleCoins, BlinkDoubleCoin, PostScoreWorld, GetScoreCountry, GetScore,
          GetDataMultiplayer, ButtonPlayClick, ButtonGoHomeClick, ButtonShopClick, ButtonLoginFacebook,
          ButtonTopFacebookClick, ButtonTopCountryClick, ButtonTopWorldClick, ButtonTopMultiplayerClick,
          PostScoreFacebook, GetScoreFacebook, GetBoardScoreFacebook)

  static PageAchievement* Of(const tv::SceneObject* holder);

  void CallStart();
  void ChangeAllLanguage();
  void DoubleCoins();
  void CallReward(bool obj);
  void BlinkDoubleCoin();
  void PostScoreWorld();
  // Board reads; each answer rebuilds its list.
  void GetScoreCountry();
  void GetScore();
  void GetDataMultiplayer();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonShopClick();
  void ButtonLoginFacebook();
  void ButtonTopFacebookClick();
  void ButtonTopCountryClick();
  void ButtonTopWorldClick();
  void ButtonTopMultiplayerClick();
  void PostScoreFacebook() {}
  void GetScoreFacebook() {}
  void GetBoardScoreFacebook() {}

  void OnDisable() override;
  void OnDestroy() override;
  void OnFrame(float dt) override;

  // The built lists (country, world, multiplayer).
  const BoardList& boardCountry() const { return country_; }
  const BoardList& boardWorld() const { return world_; }
  const BoardList& boardMultiplayer() const { return multiplayer_; }

 private:
  enum class Board { country, world, multiplayer };
  void ReadBoard(Board which);
  void BuildBoard(Board which, const std::string& body);
  void ShowTab(int tab, bool sound);
  void SetDoubleCoinColors(bool b);
  void StartWaiting(const tv::ObjectRef& panel, bool on);
  void LeaveForMenu();
  BoardList country_, world_, multiplayer_;
  tv::ObjectRef mainCharacter_;
  int64_t openedFrame_ = -1;
  int languageListener_ = -1;
};

}  // namespace game
