/*
 * Drives the online menu's dialogs and sets up the image buffers of the two view senders. A typed
 * name passes a check before it reaches Modules and is saved. The ranking goes in steps: the score
 * is posted, a timer polls statusPost until the post is over, and only then is the board requested
 * and its rows built. CallStart belongs to each opening of the network dialog, as it fills the
 * inputs and starts the repeating room update that closing cancels. The opponent dialog can close
 * itself and open the network dialog on its ranking tab.
 */
#include "online/online_dialogs.h"

#include <algorithm>

#include "core/boot_components.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "localisation/all_languages.h"
#include "mainscreen/screen_widgets.h"
#include "online/web_service.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

tv::ui::InputField* InputOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::InputField>() : nullptr;
}

// Shows the panel even if it has no TextLoading. Where there is one, its text is set before
// CallStart so the dots start from the current language.
void StartDots(const tv::ObjectRef& panel) {
  Show(panel, true);
  if (tv::SceneObject* p = panel.get())
    if (auto* dots = p->Get<TextLoading>()) {
      dots->originText = AllLanguages::Text("topLoading");
      dots->CallStart();
    }
}

// The name as the profile keeps it: no spaces at all (a trimmed name's inner ones included).
std::string WithoutSpaces(const std::string& text) {
  // Drops spaces and tabs wherever they stand: " An na " becomes "Anna", and a name of blanks only
  // becomes empty, which CheckAndSave refuses.
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\t') out += c;
  return out;
}

}  // namespace

// A visitor reaches this class's fields through these two lists, so a new field has to be added to
// one of them to be visited.
void MessageNetwork::VisitFields(tv::FieldVisitor& visitor) {
  TV_FOR_EACH(TV_FIELD_VISIT, contentFullA, contentFullB, loadingTextA, loadingTextB, inputNamePlay, inputNameRoom,
              contentListRoom, quickMessageBox, textContentMessage, originColorPlay, originColorRoom, colorRefused,
              panelNetwork, panelRanking, tabNetwork, tabRanking, colorTabOn, colorTabOff, listTempMultiPlayer,
              pointListMultiPlayer, statusPost)
  TV_FOR_EACH(TV_FIELD_VISIT, textTitle, textTabNetwork, textTabRanking, textLabelPlay, textLabelRoom, textSavePlay,
              textSaveRoom, textRooms)
}

void MessageNetwork::UpdateLanguage() {
  SetLangText(textTitle, "menuOnline", LangFont::A);
  SetLangText(textTabNetwork, "onlineNetwork", LangFont::A);
  SetLangText(textTabRanking, "topTopMultiplayer", LangFont::A);
  SetLangText(textLabelPlay, "onlineNamePlay", LangFont::B);
  SetLangText(textLabelRoom, "onlineNameRoom", LangFont::B);
  SetLangText(textSavePlay, "onlineSave", LangFont::A);
  SetLangText(textSaveRoom, "onlineSave", LangFont::A);
  SetLangText(textRooms, "onlineRooms", LangFont::A);
}

void MessageNetwork::CallStart() {
  UpdateLanguage();
  if (auto* in = InputOf(inputNamePlay)) in->text = Modules.namePlayOnline;
  if (auto* in = InputOf(inputNameRoom)) in->text = Modules.nameRoomOnline;
  // Remembers the normal placeholder colours that the ReturnColor methods put back after a
  // refusal. If an input, its placeholder or the text is missing, the field keeps its value.
  auto placeholderColor = [](const tv::ObjectRef& input, tv::Color& out) {
    auto* in = InputOf(input);
    tv::SceneObject* p = in ? in->placeholder.get() : nullptr;
    if (auto* t = p ? p->Get<tv::ui::Text>() : nullptr) out = t->color;
  };
  placeholderColor(inputNamePlay, originColorPlay);
  placeholderColor(inputNameRoom, originColorRoom);
  Show(contentFullA, false);
  StartDots(loadingTextA);
  ShowTab(false);
  Show(quickMessageBox, false);
  // Cancelled first so that opening the dialog again does not leave two repeating updates running.
  CancelInvoke("UpdateRooms");
  InvokeRepeating("UpdateRooms", 0, 3);
}

void MessageNetwork::ShowTab(bool ranking) {
  Show(panelNetwork, !ranking);
  Show(panelRanking, ranking);
  // The pairs hold pointers to the tab references, so nothing is copied, and opposite flags keep
  // exactly one tab in the "on" colour.
  for (const auto& [tab, on] : {std::pair{&tabNetwork, !ranking}, std::pair{&tabRanking, ranking}}) {
    tv::SceneObject* b = tab->get();
    if (auto* image = b ? b->Get<tv::ui::Image>() : nullptr) image->color = on ? colorTabOn : colorTabOff;
  }
}

void MessageNetwork::ShowQuickMessage(const std::string& messageInput, float timeHide) {
  // Drops the timer of an earlier message. With two messages of 1.5 s at 0 s and 1 s, the first
  // timer would otherwise hide the second at 1.5 s instead of 2.5 s.
  CancelInvoke("HideQuickMessage");
  Show(quickMessageBox, true);
  SetLangString(textContentMessage, messageInput, LangFont::B);
  Invoke("HideQuickMessage", timeHide);
}

void MessageNetwork::HideQuickMessage() { Show(quickMessageBox, false); }

void MessageNetwork::SetPlaceholderColor(const tv::ObjectRef& input, const tv::Color& c) {
  auto* in = InputOf(input);
  tv::SceneObject* p = in ? in->placeholder.get() : nullptr;
  if (auto* t = p ? p->Get<tv::ui::Text>() : nullptr) t->color = c;
}

// Changes name only when something is left after the blanks are removed. The restore argument is
// the name of the method that resets this input's placeholder colour.
bool MessageNetwork::CheckAndSave(const tv::ObjectRef& input, const char* restore, std::string& name) {
  auto* in = InputOf(input);
  // A missing input counts as empty text and leaves through the refusal below, so the pointer can
  // be used unchecked after it.
  const std::string typed = in ? WithoutSpaces(in->text) : std::string();
  if (typed.empty()) {
    // Typed blanks would keep the placeholder hidden, and its colour is what signals the refusal.
    if (in) in->text.clear();
    SetPlaceholderColor(input, colorRefused);
    // Restarts the one-second wait, so a second refused click gets its full time in the refused
    // colour.
    CancelInvoke(restore);
    Invoke(restore, 1);
    return false;
  }
  // Written back so the player sees the name exactly as it is kept.
  in->text = typed;
  name = typed;
  return true;
}

bool MessageNetwork::CheckAndSavePlay() {
  if (!CheckAndSave(inputNamePlay, "ReturnColorPlay", Modules.namePlayOnline)) return false;
  Modules.SaveNetworkNamePlay();
  return true;
}

bool MessageNetwork::CheckAndSaveRoom() {
  if (!CheckAndSave(inputNameRoom, "ReturnColorRoom", Modules.nameRoomOnline)) return false;
  Modules.SaveNetworkNameRoom();
  return true;
}

void MessageNetwork::ReturnColorPlay() { SetPlaceholderColor(inputNamePlay, originColorPlay); }
void MessageNetwork::ReturnColorRoom() { SetPlaceholderColor(inputNameRoom, originColorRoom); }

void MessageNetwork::ButtonSavePlay() {
  PlayButton();
  if (CheckAndSavePlay()) ShowQuickMessage(AllLanguages::Text("onlineSaved"), 1.5f);
}

void MessageNetwork::ButtonSaveRoom() {
  PlayButton();
  if (CheckAndSaveRoom()) ShowQuickMessage(AllLanguages::Text("onlineSaved"), 1.5f);
}

void MessageNetwork::ButtonNetwork() {
  ShowTab(false);
  PlayButton();
}

void MessageNetwork::ButtonRanking() {
  ShowTab(true);
  // The loading view is only for the first time. Once a board has been built, its rows stay
  // visible while a new one is fetched.
  if (!listAvatarMultiPlayer_.built()) {
    Show(contentFullB, false);
    StartDots(loadingTextB);
  }
  StartLoadRanking();
  PlayButton();
}

void MessageNetwork::StartLoadRanking() {
  // Reset before the post starts; a true left from the last visit would let the board be requested
  // before the new score is in.
  statusPost = false;
  StartTask(PostScoreTask(tv::net::HttpClient::Main(), Env().deviceUniqueIdentifier, statusPost));
  // Leaves a single poll running however often the tab is pressed.
  CancelInvoke("PostDataMultiplayer");
  Invoke("PostDataMultiplayer", 0);
}

// Checks at once and then every second: a post that ends after 2.4 s is noticed at about 3 s.
void MessageNetwork::PostDataMultiplayer() {
  if (!statusPost) {
    Invoke("PostDataMultiplayer", 1);
    return;
  }
  StartTask(RequestTask(tv::net::HttpClient::Main(), Modules.linkGetDataMultiplayer,
                        tv::protocol::MultiplayerBoardForm(), Modules.requestTime, Modules.maxTime,
                        [this](const std::string& body) {
                          BoardOwnRow own;
                          own.name = Modules.fbName;
                          if (!listAvatarMultiPlayer_.Build(object().world(), listTempMultiPlayer,
                                                            tv::protocol::ParseBoard(body), contentFullB,
                                                            pointListMultiPlayer, Modules.colorListLine))
                            return;
                          // Pictures load while this dialog is open (its tasks stop when it closes).
                          for (const BoardList::Row& row : listAvatarMultiPlayer_.rows)
                            StartTask(listAvatarMultiPlayer_.LoadPicture(tv::net::HttpClient::Main(), row.index,
                                                                         row.avatar));
                          // The views are swapped only after a successful Build, so half-built
                          // content is not shown.
                          Show(loadingTextB, false);
                          Show(contentFullB, true);
                        }));
}

void MessageNetwork::ButtonCloseBox() {
  CancelInvoke("UpdateRooms");
  // With its timer cancelled, the quick message would stay up, so it is hidden directly on the
  // next line.
  CancelInvoke("HideQuickMessage");
  Show(quickMessageBox, false);
  CloseBox(object().ref());
  PlayButton();
}

void MessageNetwork::OnFrame(float) {
  if (BackPressedWhileOpen()) ButtonCloseBox();
}

void MessageFindOpponent::OnEnable() {
  DialogBox::OnEnable();
  SetLangText(textTitle, "onlineFindOpponent", LangFont::A);
  SetLangText(textNote, "onlineNoOpponent", LangFont::B);
  SetLangText(textRanking, "topTopMultiplayer", LangFont::A);
  // Cleared on every enable, because ButtonCloseClick leaves it true and the same object is used
  // again.
  isClose = false;
}

void MessageFindOpponent::OnFrame(float dt) {
  // Turns 180 degrees a second, one round in two seconds. Adding 360 below -360 keeps the angle
  // small without a visible jump: -362 becomes -2.
  spin_ -= 180 * dt;
  if (spin_ < -360) spin_ += 360;
  if (tv::SceneObject* icon = iconLoading.get()) icon->transform().SetLocalEulerAngles({0, 0, spin_});
  if (BackPressedWhileOpen()) ButtonCloseClick();
}

void MessageFindOpponent::ButtonCloseClick() {
  isClose = true;
  CloseBox(object().ref());
  PlayButton();
}

void MessageFindOpponent::ButtonRankingClick() {
  ButtonCloseClick();
  tv::SceneObject* box = networkBox.get();
  auto* network = box ? box->Get<MessageNetwork>() : nullptr;
  // Without a network dialog the click just closes this one.
  if (!network) return;
  OpenBox(networkBox);
  // Must come before ButtonRanking: CallStart selects the network tab, so the other order would
  // end on the wrong one.
  network->CallStart();
  network->ButtonRanking();
}

void ButtonRoom::ClickButton() {
  if (tv::SceneObject* manager = networkManagerBox.get()) manager->SendMessage("ButtonJoinSelect");
}

void SendViewEnemy::OnCreate() {
  // Three bytes a pixel: 40 by 30 gives 3600. A negative side counts as 0 and gives empty buffers.
  const size_t bytes = static_cast<size_t>(std::max(0, widthImage) * std::max(0, heighImage) * 3);
  sendImage_.assign(bytes, 0);
  receiveImage_.assign(bytes, 0);
  InvokeRepeating("UpdateSendImage", 0.1f, 0.1f);
}

void SendViewEnemyNew::CallStart() {
  statusSend = false;
  rectImage = {0, 0, static_cast<float>(widthImage), static_cast<float>(heighImage)};
  byteImage_.assign(static_cast<size_t>(std::max(0, widthImage) * std::max(0, heighImage) * 3), 0);
  // Only a writing instance starts the timer, which fires ten times a second after a first 0.1 s;
  // the others just get their buffer.
  if (isWriting) InvokeRepeating("UpdateSendImage", 0.1f, 0.1f);
}

}  // namespace game
