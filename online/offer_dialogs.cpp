/*
 * Runs mission and challenge offers through one shared flow: the empty state first, then either
 * the taken record or a fetched answer that has passed the checks. The base class picks its
 * records in Modules by the flag in kind(), while the derived classes fill the widgets and decide
 * whether an offer is usable. A non-empty taken record means an offer is running; taking copies
 * the offered record into it and saves it. The dialog's own component only looks up the controller
 * on the main page and forwards clicks. During a run, another component passes counts to the rule
 * functions and times the panels.
 */
#include "online/offer_dialogs.h"

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/screen_widgets.h"
#include "online/mission_rules.h"
#include "online/protocol.h"
#include "online/web_service.h"
#include "platform/net/http.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

namespace p = tv::protocol;

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

tv::ui::Image* ImageOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::Image>() : nullptr;
}

// The label is compared with every entry of the list, so it is recognised whichever of those texts
// it was written with.
bool IsCancelText(const std::string& text) {
  for (const std::string& cancel : AllLanguages::List("menuCancel"))
    if (text == cancel) return true;
  return false;
}

}  // namespace

// --- shared by both dialogs ---

std::string& OfferController::taken() const {
  // Returns a reference into Modules, so assigning or clearing through it changes the global
  // record itself. SaveTaken has to follow for the change to be stored.
  return kind().mission ? Modules.dataMissionsUse : Modules.dataChallengeUse;
}
std::string& OfferController::offered() const {
  return kind().mission ? Modules.dataMissionsNew : Modules.dataChallengeNew;
}
std::string& OfferController::old() const {
  return kind().mission ? Modules.dataMissionsOld : Modules.dataChallengeOld;
}
bool& OfferController::autoGet() const { return kind().mission ? Modules.autoGetMissions : Modules.autoGetChallenge; }
bool OfferController::isNewDay() const { return kind().mission ? Modules.newMissions : Modules.newChallenge; }
void OfferController::SaveTaken() const {
  if (kind().mission)
    Modules.SaveDataMissions();
  else
    Modules.SaveDataChallenge();
}

// The label is also state: ButtonApplyCancelClick reads it back to choose between dropping and
// taking, so it must agree with the taken record.
void OfferController::SetButton(bool cancel) {
  SetLangText(textApplyCancel, cancel ? "menuCancel" : "menuApply", LangFont::A);
  if (tv::ui::Image* image = ImageOf(imageButApplyCancel)) image->color = cancel ? colorCancel : colorApply;
}

void OfferController::StartShowMessageWith(bool updateLanguages) {
  if (updateLanguages) UpdateLanguage();
  // The empty state goes up before anything else, so a missing link or a failed request needs no
  // further handling.
  HandleFailLoad();
  if (!taken().empty()) {
    // A restored offer uses up the automatic take: if the player drops it, the next one fetched
    // waits for a click.
    autoGet() = false;
    Show(textNoContent, false);
    Show(parentContent, true);
    SetValueContent(taken());
    SetButton(true);
    if (kind().mission)
      ResetMissions();
    else
      ResetChallenge();
    return;
  }
  StartFetch();
}

void OfferController::StartFetch() {
  // Numbers each fetch so that only the newest may answer. If fetch 1 is still out when fetch 2
  // starts, fetch_ is 2 and the answer carrying 1 is ignored.
  const int fetch = ++fetch_;
  const std::string& url = kind().mission ? Modules.linkGetMissions : Modules.linkGetChallenge;
  if (url.empty()) return;  // no service configured: the empty state stays
  StartTask(RequestTask(tv::net::HttpClient::Main(), url, kind().mission ? p::MissionsForm() : p::ChallengeForm(),
                        requestTime, maxTime, [this, fetch](const std::string& body) {
                          if (fetch == fetch_ && !OfferAnswers::fromRecording) OnAnswer(body);
                        }));
}

// Goes straight to OnAnswer, past the fetch number and the recording flag that hold back the web's
// own answers.
bool OfferAnswers::HandBack(bool mission, const std::string& body) {
  PageMainGame* page = PageMainGame::Main();
  if (!page) return false;
  for (const auto& c : page->object().components()) {
    // The cast to the shared base finds controllers of both kinds; mission() then tells them
    // apart.
    auto* controller = dynamic_cast<OfferController*>(c.get());
    if (controller && controller->mission() == mission) {
      controller->OnAnswer(body);
      return true;
    }
  }
  return false;
}

void OfferController::OnAnswer(const std::string& body) {
  // Called before any check, so refused and empty answers are heard as well.
  if (OfferAnswers::heard) OfferAnswers::heard(kind().mission, body);
  if (!taken().empty()) return;  // taken meanwhile (an older record came back from the profile)
  const bool wellFormed =
      kind().mission ? p::ParseMission(body).has_value() : p::ParseChallenge(body).has_value();
  // Parsing only proves the format; Usable then tests the values against the game's tables.
  if (!wellFormed || !Usable(body)) return HandleFailLoad();
  if (!isNewDay() && body == old()) return HandleFailLoad();  // just completed: not again today
  // Must be set before the automatic take below, because TakeOffer copies from this record.
  offered() = body;
  Show(textNoContent, false);
  Show(parentContent, true);
  SetValueContent(body);
  SetButton(false);
  if (autoGet()) TakeOffer();
}

void OfferController::HandleFailLoad() {
  SetButton(false);
  Show(parentContent, false);
  Show(textNoContent, true);
}

void OfferController::TakeOffer() {
  SetButton(true);
  taken() = offered();
  SaveTaken();
  if (kind().mission)
    ResetMissions();
  else
    ResetChallenge();
  autoGet() = false;
}

// One button, three outcomes: a cancel label drops the offer and fetches again, a visible offer is
// taken, and the empty state closes the dialog.
void OfferController::ButtonApplyCancelClick() {
  PlayButton();
  tv::ui::Text* button = TextOf(textApplyCancel);
  if (button && IsCancelText(button->text)) {
    SetButton(false);
    // Cleared before the fetch, since OnAnswer ignores answers while an offer is taken.
    taken().clear();
    SaveTaken();
    StartFetch();
  } else if (!IsShown(textNoContent)) {
    TakeOffer();
  } else {
    SaveTaken();
    CloseBox(messageBox);
  }
}

void OfferController::ButtonCloseClick() {
  SaveTaken();
  PlayButton();
  CloseBox(messageBox);
}

void OfferController::UpdateLanguage() {
  const Kind& k = kind();
  SetLangText(textTitle, k.title, LangFont::A);
  SetLangText(textInfo, k.info, LangFont::B);
  SetLangText(textNote, k.note, LangFont::B);
  SetLangText(textNoContent, k.noContent, LangFont::A);
  // Chosen from the taken record rather than from the old label, whose text may be in another
  // language.
  SetLangText(textApplyCancel, taken().empty() ? "menuApply" : "menuCancel", LangFont::A);
}

// --- missions ---

const OfferController::Kind& OfferController::kind() const {
  static const Kind k{true, "menuMissions", "menuTitleMissions", "menuNoteMissions", "menuNoMissions"};
  return k;
}

const OfferController::Kind& MissionsController::kind() const { return OfferController::kind(); }

void MissionsController::SetValueContent(const std::string& dataString) {
  const auto mission = p::ParseMission(dataString);
  // Parsing comes first because the field indexes below rely on the mission format.
  if (!mission) return;
  const auto& items = Modules.listMissions;
  const auto& rewards = Modules.listIconBonus;
  // A taken record reaches this method without passing Usable, so the indexes are checked here
  // too; one out of range leaves the sprite as it was.
  if (tv::ui::Image* icon = ImageOf(iconRequire))
    if (mission->item >= 0 && mission->item < static_cast<int>(items.size()))
      icon->sprite = items[static_cast<size_t>(mission->item)].icon;
  if (tv::ui::Image* icon = ImageOf(iconResult))
    if (mission->rewardKind >= 0 && mission->rewardKind < static_cast<int>(rewards.size()))
      icon->sprite = rewards[static_cast<size_t>(mission->rewardKind)];
  // For "M1;Cups;1;3;0;250", field 3 is "3" and field 5 is "250", so the labels read "x3" and
  // "x250".
  const auto fields = p::Split(dataString, p::kFieldSeparator);
  SetText(numRequire, "x" + std::string(fields[3]));
  SetText(numResult, "x" + std::string(fields[5]));
}

// An item the track cannot show, a count of none, or a reward the game has no icon for would be an
// offer the player can take but never finish: shown as no offer instead.
bool MissionsController::Usable(const std::string& body) const {
  const auto mission = p::ParseMission(body);
  return mission && mission->item >= 0 && mission->item < static_cast<int>(Modules.listMissions.size()) &&
         mission->count > 0 && mission->rewardKind >= 0 && mission->rewardKind < kRewardKinds;
}

// --- challenges ---

const OfferController::Kind& ChallengeController::kind() const {
  static const Kind k{false, "menuChallenge", "menuTitleChallenge", "menuNoteChallenge", "menuNoChallenge"};
  return k;
}

void ChallengeController::SetValueContent(const std::string& dataString) {
  const auto fields = p::Split(dataString, p::kFieldSeparator);
  if (fields.size() == p::kChallengeFields) SetText(textValueText, fields[2]);
}

bool ChallengeController::Usable(const std::string& body) const {
  const auto challenge = p::ParseChallenge(body);
  // An empty word has to be refused here, as the letter loop below would find nothing wrong with
  // it.
  if (!challenge || challenge->word.empty() || challenge->rewardKind < 0 || challenge->rewardKind >= kRewardKinds)
    return false;
  // Each character needs its own one-character entry: with entries A and B, "AB" passes and "AZ"
  // fails at Z.
  for (char c : challenge->word) {
    bool shown = false;
    for (const ListChallengeClass& letter : Modules.listChallenge) shown |= letter.value == std::string(1, c);
    if (!shown) return false;
  }
  return true;
}

// --- the dialogs' own component ---

OfferController* OfferDialogBox::Target() const {
  // Looked up on each call, so no pointer to the controller is kept. The type name must equal the
  // configured text exactly.
  PageMainGame* page = PageMainGame::Main();
  if (!page) return nullptr;
  for (const auto& c : page->object().components())
    if (c->type().name == controller) return dynamic_cast<OfferController*>(c.get());
  return nullptr;
}

void OfferDialogBox::OnFrame(float) {
  if (BackPressedWhileOpen()) ButtonCloseClick();
}

void OfferDialogBox::ButtonApplyCancelClick() {
  if (OfferController* c = Target()) c->ButtonApplyCancelClick();
}

void OfferDialogBox::ButtonCloseClick() {
  // The controller closes the box named in its messageBox; without a controller the dialog closes
  // itself, so the back key still works.
  if (OfferController* c = Target())
    c->ButtonCloseClick();
  else
    CloseBox(object().ref());
}

// --- the run's side ---

void MissionsProgress::ResetMissions() { game::ResetMissions(); }
// The game:: prefix is needed: without it the method would call itself without end.
void MissionsProgress::ResetChallenge() { game::ResetChallenge(); }

void MissionsProgress::CountMissionItem() {
  // HideBonus is named as text, so a rename must change this string and the METHODS list together.
  if (game::CountMissionItem()) Invoke("HideBonus", timeShowBonus);
}

void MissionsProgress::CountChallengeItem() {
  tv::SceneObject* hero = Modules.mainCharacter.get();
  const HeroController* h = hero ? hero->Get<HeroController>() : nullptr;
  if (h && game::CountChallengeItem(h->indexChallenge)) Invoke("HideBonus", timeShowBonus);
}

void MissionsProgress::ShowMissionsChallenge() {
  if (!Modules.dataMissionsUse.empty()) {
    // Values are refreshed before the panel appears, so it does not open with old numbers.
    UpdateValueMissions();
    Show(Modules.panelMissions, true);
  }
  if (!Modules.dataChallengeUse.empty()) {
    UpdateValueChallenge();
    Show(Modules.panelChallenge, true);
    Invoke("AudoHideChallenge", 2);
  }
}

void MissionsProgress::AudoHideChallenge() { Show(Modules.panelChallenge, false); }
void MissionsProgress::HideBonus() { Show(Modules.panelBonus, false); }

}  // namespace game
