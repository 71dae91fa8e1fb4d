#pragma once
// The three small offers of the main menu: rate the game, share it (a free runner), invite friends
// (coins per friend). Each dialog shows a title and an action button in the language's heading face
// and a note in its body face, closes with its close button or the back key, and plays the button
// sound.
//
//   rate   (MessageRate)      the prompt, from the third start on until the player has rated: opens
//                             the store page through the link service (linkChange + linkStoreGame)
//   share  (MessageShareFB)   the menu's share button, until the reward runner is owned: opens the
//                             social network's share page and unlocks the reward runner
//   invite (MessageInviteFB)  the menu's invite button: opens the share page with the invitation
//
// MainMenuOffers sits on the main camera beside PageMainGame and answers the menu's buttons by name
// (ButtonShareFacebook, ButtonInviteFacebook) and the prompt's "OpenRateBox".
// A page that cannot be opened is said in the dialog's note, and nothing is granted.
//
// Does not: verify that the player shared or invited anyone (the desktop has no such account), so
// GrantInviteBonus is there for a build whose social network reports accepted invitations.

#include <string>

#include "localisation/dialog_box.h"

namespace game {

// Where the share and invite pages live; settings of the game, not of the player.
struct ShareSettings {
  std::string feedDialog = "https://www.facebook.com/dialog/feed";
  std::string appId = "0";
  std::string home = "https://www.facebook.com/";
};
ShareSettings& Share();

// Whether the runner the share dialog grants (Modules.codeHeroReward) is already unlocked.
bool CheckReceivedFB();
// The share button's answer when the reward is owned: nothing.
void ClickShareFB();
// The social network's feed page for the game with `title` (every query value percent-encoded).
std::string ShareAddress(const std::string& title);
// Percent-encodes every byte but letters, digits and "-._~".
std::string EncodeQueryValue(const std::string& text);
// Coins for `friends` accepted invitations, within the day's ceiling (Modules.coinMaxInvite); saved.
int GrantInviteBonus(int friends);

// Title, note and action button of one offer.
class OfferBox : public DialogBox {
  TV_COMPONENT_DERIVED(OfferBox, DialogBox)
 public:
  tv::ObjectRef textTitle, textNote, textButton;
  FIELDS(textTitle, textNote, textButton)
  METHODS(ButtonCloseClick)
  void OnFrame(float dt) override;
  void ButtonCloseClick();

 protected:
  void Show(const char* title, const char* note, const char* button);
  void ShowOpenFailed();
};

class MessageRate : public OfferBox {
  TV_COMPONENT_DERIVED(MessageRate, OfferBox)
 public:
  METHODS(StartShowMessage, CallStart, ButtonRateClick)
  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ButtonRateClick();
};

class MessageShareFB : public OfferBox {
  TV_COMPONENT_DERIVED(MessageShareFB, OfferBox)
 public:
  METHODS(StartShowMessage, CallStart, ButtonShareClick)
  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ButtonShareClick();
};

class MessageInviteFB : public OfferBox {
  TV_COMPONENT_DERIVED(MessageInviteFB, OfferBox)
 public:
  METHODS(StartShowMessage, CallStart, ButtonInviteClick)
  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ButtonInviteClick();
};

// The menu's side of the offers, on the main camera (reads PageMainGame's rateBox, shareFBBox and
// inviteFBBox).
class MainMenuOffers : public tv::Component {
  TV_COMPONENT(MainMenuOffers)
 public:
  METHODS(OpenRateBox, ButtonShareFacebook, ButtonInviteFacebook)
  void OpenRateBox();
  void ButtonShareFacebook();
  void ButtonInviteFacebook();
};

// On a button inside a template (the menu's share and invite buttons): passes the press to the main
// screen's MainMenuOffers.
//   "components": [{"type": "Button", "method": "ButtonShareFacebook"}, {"type": "MenuOfferButton"}]
class MenuOfferButton : public tv::Component {
  TV_COMPONENT(MenuOfferButton)
 public:
  METHODS(ButtonShareFacebook, ButtonInviteFacebook)
  void ButtonShareFacebook();
  void ButtonInviteFacebook();
};

}  // namespace game
