#pragma once
// PageConstructHero: the runner and hoverboard screen. Two tabs share one lit stage: the runner tab shows
// the runner being looked at in its menu pose, the hoverboard tab shows the chosen runner riding the
// board being looked at. Under the stage each tab lists every catalogue entry as a button with the real
// model spinning or posing inside it, built one entry per fixed step and scrolled to the one looked at;
// the buy button under the stage shows the price, "SELECTED" or "UNLOCKED".
//
//   holder->SetActive(true);
//   holder->FindChild("MainCamera")->SendMessage("CallStart");   // opens on the hoverboard tab
//   page->ButtonHeroClick("003");   // look at runner 003 (a list button does this)
//   page->ButtonCoinHeroClick();    // buy it (price read back from the label) or choose it if owned
//
// Buying or choosing sets the run state to over, so the main screen rebuilds its runner with the new
// choice when the player goes back (ButtonGoHomeClick, the back key, or ButtonPlayClick). Not enough
// coins shows "NOT ENOUGH" on the button for 1 s, during which the button ignores clicks.
//
// Does not: sell anything but runners and boards for coins, or keep the lists between openings (every
// opening rebuilds both lists and the stage). A code with no catalogue entry leaves the stage as it is.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class HeroController;

class PageConstructHero : public tv::Component {
  TV_COMPONENT(PageConstructHero)
 public:
  tv::ObjectRef textKey, textCoin, textHighScore;
  tv::ObjectRef panelBuyHero, panelBuySkis;
  tv::ObjectRef textValueHero, textValueSkis, textNoteHero, textNoteSkis;
  tv::ObjectRef contentHero, contentSkis;  // list contents (children of horizontal scroll views)
  tv::ObjectRef itemTempHero, itemTempSkis;  // list button templates, each with a ChangeImageClick
  tv::Vec3 pointShowHero, pointShowSkis, pointShowThumHero, pointShowThumSkis;
  tv::Vec3 scaleShowHero{1, 1, 1}, scaleShowSkis{1, 1, 1}, scaleShowThumHero{1, 1, 1}, scaleShowThumSkis{1, 1, 1};
  tv::Color colorError{1, 0, 0, 1};
  std::vector<float> valueScrollHero, valueScrollSkis;  // scroll position for each catalogue index
  std::vector<std::string> audioHero;  // a voice clip per runner, in catalogue order
  tv::ObjectRef iconHeroSale, iconSkisSale;
  tv::Color colorOriginButBuyHero{1, 1, 1, 1}, colorOriginButBuySkis{1, 1, 1, 1};
  std::string valueOriginButBuyHero = "10000", valueOriginButBuySkis = "10000";
  tv::ObjectRef heroChooseShow;
  std::string codeHeroChoose = "001", codeSkisChoose = "001";
  int indexChooseHero = 0, indexChooseSkis = 0;
  bool mesLoadListHero = false, mesLoadListSkis = false;
  int runLoadListHero = 0, runLoadListSkis = 0;
  bool showErrorHero = false, showErrorSkis = false;
  tv::ObjectRef textCharactersA, textCharactersB, textHoverboardA, textHoverboardB, textPlay;

  void VisitFields(tv::FieldVisitor& visitor) override;
  METHODS(CallStart, ButtonBuyHeroTab, ButtonBuySkisTab, ButtonCoinHeroClick, ButtonCoinSkisClick, ButtonPlayClick,
          ButtonGoHomeClick, ButtonRankClick, ResetValueOriginHero, ResetValueOriginSkis, ChangeAllLanguage)

  // The screen on the holder's "MainCamera", or null.
  static PageConstructHero* Of(const tv::SceneObject* holder);

  void CallStart();
  void ButtonBuyHeroClick(bool playAudio);
  void ButtonBuySkisClick(bool playAudio);
  void ButtonBuyHeroTab() { ButtonBuyHeroClick(true); }  // the tab buttons
  void ButtonBuySkisTab() { ButtonBuySkisClick(true); }
  void ButtonHeroClick(const std::string& codeHero);
  void ButtonSkisClick(const std::string& codeSkis);
  void ButtonCoinHeroClick();
  void ButtonCoinSkisClick();
  void ButtonPlayClick();
  void ButtonGoHomeClick();
  void ButtonRankClick();

  void LoadHeroChoose();
  void LoadSkisChoose();
  void LoadListHero();
  void LoadListSkis();
  void ResetButtonListHero(const std::string& codeActive);
  void ResetButtonListSkis(const std::string& codeActive);
  void ShowMessageErrorHero(const std::string& textError);
  void ShowMessageErrorSkis(const std::string& textError);
  void ResetValueOriginHero();
  void ResetValueOriginSkis();
  void PlayAudioHero(const std::string& clip);
  void ChangeAllLanguage();

  void OnFixedStep() override;
  void OnFrame(float dt) override;
  void OnDestroy() override;

 private:
  struct Entry {
    tv::SceneObject* tpl = nullptr;
    std::string code, iconSale;
    float cost = 0;
    int note = 0;
  };
  static Entry HeroEntry(size_t index);
  static Entry SkisEntry(size_t index);
  // One list step: the button and thumbnail of entry k.
  void BuildListEntry(bool hero, int k);
  void FinishList(bool hero);
  void ShowBadge(const tv::ObjectRef& icon, const std::string& sprite);
  void LeaveTo(const tv::ObjectRef& holder);
  void BuyOrChoose(bool hero);
  void ShowMessageError(bool hero, const std::string& textError);
  void ResetValueOrigin(bool hero);
  int languageListener_ = -1;
};

// Runner and board templates of the catalogue by code: the first of that code, or null.
tv::SceneObject* FindHeroTemplate(const std::string& code, int* index = nullptr);
tv::SceneObject* FindSkisTemplate(const std::string& code, int* index = nullptr);
// The price a buy button's label shows (its leading digits), as the button reads it back.
int PriceFromLabel(const std::string& label);

}  // namespace game
