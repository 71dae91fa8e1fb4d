/*
 * A menu press travels from MenuOfferButton to MainMenuOffers on the main camera, which opens the
 * box that PageMainGame refers to and sends it StartShowMessage to fill in its texts. The box's
 * action button then tries to open a page with tv::OpenAddress. Flags and rewards are written to
 * Modules and saved after that call succeeds; on failure the box stays open with a notice instead.
 */
#include "localisation/menu_offers.h"

#include <algorithm>

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "platform/device/system_actions.h"
#include "platform/scene/scene_object.h"

namespace game {

namespace {
void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

// The cast prints the score as a whole number, without the decimals std::to_string would add to a
// floating value.
std::string BestScoreText() {
  return std::to_string(static_cast<long long>(Modules.totalScore));
}

void Open(const tv::ObjectRef& box) {
  OpenBox(box);
  if (tv::SceneObject* o = box.get()) o->SendMessage("StartShowMessage");
}
}  // namespace

// One object, built on the first call and handed out by reference, so a setting changed by a
// caller is seen by each later ShareAddress.
ShareSettings& Share() {
  static ShareSettings settings;
  return settings;
}

bool CheckReceivedFB() {
  const auto& unlocked = Modules.listHeroUnlock;
  return std::find(unlocked.begin(), unlocked.end(), Modules.codeHeroReward) != unlocked.end();
}

void ClickShareFB() {}

std::string EncodeQueryValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes must be unsigned: a UTF-8 byte above 127 held in a signed char would give a negative
  // index into kHex. A space (0x20) becomes "%20", and a two-byte letter becomes two such groups.
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

std::string ShareAddress(const std::string& title) {
  const ShareSettings& s = Share();
  const std::string& detail = AllLanguages::Text("menuInforDetail");
  const struct {
    const char* key;
    std::string value;
  } query[] = {
      {"app_id", s.appId},
      {"link", Modules.linkChange + Modules.linkStoreGame},
      {"picture", Modules.linkIconGame},
      {"name", title},
      {"caption", AllLanguages::gameName},
      // The game's line ends its own sentence: no second full stop.
      {"description", detail + (detail.ends_with('.') || detail.ends_with("。") ? " " : ". ") + title},
      {"redirect_uri", s.home},
  };
  std::string address = s.feedDialog;
  // The first pair follows '?' and later ones '&', so feedDialog must not carry a query of its
  // own.
  char sep = '?';
  for (const auto& q : query) {
    address += sep;
    address += q.key;
    address += '=';
    address += EncodeQueryValue(q.value);
    sep = '&';
  }
  return address;
}

// With 3 friends, a bonus of 100 and 250 left under the ceiling, 300 is asked, 250 is granted and
// the ceiling falls to 0, so the next call returns 0. The product is formed in long long and
// capped before it is narrowed, so a large friend count cannot overflow it.
int GrantInviteBonus(int friends) {
  if (friends <= 0 || Modules.coinMaxInvite <= 0) return 0;
  const long long asked = static_cast<long long>(friends) * Modules.coinBonusInvite;
  const int coins = static_cast<int>(std::min<long long>(asked, Modules.coinMaxInvite));
  Modules.totalCoin += coins;
  Modules.coinMaxInvite -= coins;
  Modules.SaveCoin();
  Modules.SaveCheckInviteFB();
  return coins;
}

// --- the dialogs ---

void OfferBox::OnFrame(float) {
  if (BackPressedWhileOpen()) ButtonCloseClick();
}

// The action buttons also end here on success, which is why they play no sound themselves.
void OfferBox::ButtonCloseClick() {
  CloseBox(object().ref());
  PlayButton();
}

void OfferBox::Show(const char* title, const char* note, const char* button) {
  SetLangText(textTitle, title, LangFont::A);
  SetLangText(textNote, note, LangFont::B);
  SetLangText(textButton, button, LangFont::A);
}

// Replaces just the note; the next StartShowMessage puts the usual one back.
void OfferBox::ShowOpenFailed() {
  SetLangText(textNote, "menuOpenLinkFailed", LangFont::B);
  PlayButton();
}

void MessageRate::StartShowMessage() { Show("menuRate", "menuNoteRate", "menuButtonRate"); }

void MessageRate::ButtonRateClick() {
  if (!tv::OpenAddress(Modules.linkChange + Modules.linkStoreGame)) return ShowOpenFailed();
  Modules.clickRate = 1;
  Modules.SaveRateGame();
  ButtonCloseClick();
}

void MessageShareFB::StartShowMessage() { Show("menuShare", "menuNoteShare", "menuButtonShare"); }

void MessageShareFB::ButtonShareClick() {
  const std::string title =
      AllLanguages::Text("menuInforStart") + " " + BestScoreText() + " " + AllLanguages::Text("menuInforEnd");
  if (!tv::OpenAddress(ShareAddress(title))) return ShowOpenFailed();
  // Sharing again must not put the same runner in the list twice; the bonusFacebook mark is simply
  // rewritten.
  if (!CheckReceivedFB()) {
    Modules.listHeroUnlock.push_back(Modules.codeHeroReward);
    Modules.SaveListHeroUnlock();
  }
  Modules.bonusFacebook = "Yes";
  Modules.SaveBonusFacebook();
  ButtonCloseClick();
}

void MessageInviteFB::StartShowMessage() { Show("menuInvite", "menuNoteInvite", "menuButtonInvite"); }

void MessageInviteFB::ButtonInviteClick() {
  if (!tv::OpenAddress(ShareAddress(AllLanguages::Text("menuMessageInvite")))) return ShowOpenFailed();
  ButtonCloseClick();
}

// --- the menu's side ---

void MainMenuOffers::OpenRateBox() {
  if (PageMainGame* page = object().Get<PageMainGame>()) Open(page->rateBox);
}

void MainMenuOffers::ButtonShareFacebook() {
  PlayButton();
  // Once the runner is owned, the press gives its sound and opens no box.
  if (CheckReceivedFB()) return ClickShareFB();
  if (PageMainGame* page = object().Get<PageMainGame>()) Open(page->shareFBBox);
}

void MainMenuOffers::ButtonInviteFacebook() {
  PlayButton();
  if (PageMainGame* page = object().Get<PageMainGame>()) Open(page->inviteFBBox);
}

// The sound comes from the MainMenuOffers handler, so a press with no main page to receive it is
// silent.
void MenuOfferButton::ButtonShareFacebook() {
  if (PageMainGame* page = PageMainGame::Main())
    if (auto* offers = page->object().Get<MainMenuOffers>()) offers->ButtonShareFacebook();
}

void MenuOfferButton::ButtonInviteFacebook() {
  if (PageMainGame* page = PageMainGame::Main())
    if (auto* offers = page->object().Get<MainMenuOffers>()) offers->ButtonInviteFacebook();
}

}  // namespace game
