#pragma once
// The online dialogs: the online dialog (player and room names, quick messages, the multiplayer
// ranking tab), the find-opponent dialog the menu's ONLINE button opens, and the room pieces that a
// live duel service will drive.
//
//   networkBox->SetActive(true); network->CallStart();   // names in, rooms waiting
//   network->ButtonRanking();                              // posts the best score, then the ranking
//   network->ShowQuickMessage("Saved", 1.5f);              // a note that hides itself
//
// Names: the typed name is trimmed and its spaces dropped (the profile keeps names without them); an
// empty one is refused with a red flash of the field's placeholder and nothing is saved.
//
// Does not: list, join or host rooms, or find an opponent: there is no live duel service yet, so the
// room list keeps waiting and the find-opponent dialog says that no one is there.

#include <cstdint>
#include <string>
#include <vector>

#include "localisation/dialog_box.h"
#include "online/board_list.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class MessageNetwork : public DialogBox {
  TV_COMPONENT_DERIVED(MessageNetwork, DialogBox)
 public:
  tv::ObjectRef contentFullA, contentFullB, loadingTextA, loadingTextB;
  tv::ObjectRef inputNamePlay, inputNameRoom;
  tv::ObjectRef contentListRoom, quickMessageBox, textContentMessage;
  tv::Color originColorPlay{1, 1, 1, 0.5f}, originColorRoom{1, 1, 1, 0.5f};
  tv::Color colorRefused{1, 0.2f, 0.2f, 1};
  tv::ObjectRef panelNetwork, panelRanking;
  tv::ObjectRef tabNetwork, tabRanking;
  tv::Color colorTabOn{0.96f, 0.49f, 0, 1}, colorTabOff{0.22f, 0.29f, 0.67f, 1};
  tv::ObjectRef listTempMultiPlayer;
  tv::Vec3 pointListMultiPlayer;
  bool statusPost = false;
  tv::ObjectRef textTitle, textTabNetwork, textTabRanking, textLabelPlay, textLabelRoom, textSavePlay, textSaveRoom,
      textRooms;
  void VisitFields(tv::FieldVisitor& visitor) override;
  METHODS(CallStart, HideQuickMessage, ReturnColorPlay, ReturnColorRoom, ButtonNetwork, ButtonRanking,
          StartLoadRanking, PostDataMultiplayer, ButtonCloseBox, UpdateRooms, ButtonSavePlay, ButtonSaveRoom,
          UpdateLanguage, DeactiveBox)

  void CallStart();
  void UpdateLanguage();
  void ShowQuickMessage(const std::string& messageInput, float timeHide);
  void HideQuickMessage();
  bool CheckAndSavePlay();
  bool CheckAndSaveRoom();
  void ReturnColorPlay();
  void ReturnColorRoom();
  void ButtonNetwork();
  void ButtonRanking();
  void StartLoadRanking();
  void PostDataMultiplayer();
  void ButtonCloseBox();
  // Rooms come from a live duel service, which the game does not have yet: the list keeps waiting.
  void UpdateRooms() {}
  void ButtonSavePlay();
  void ButtonSaveRoom();
  void OnFrame(float dt) override;

  const BoardList& ranking() const { return listAvatarMultiPlayer_; }

 private:
  bool CheckAndSave(const tv::ObjectRef& input, const char* restore, std::string& name);
  void SetPlaceholderColor(const tv::ObjectRef& input, const tv::Color& c);
  void ShowTab(bool ranking);
  BoardList listAvatarMultiPlayer_;  // the ranking list and its pictures
};

// The dialog the menu's ONLINE button opens: the player, a question mark for the opponent, and the
// way to the ranking.
class MessageFindOpponent : public DialogBox {
  TV_COMPONENT_DERIVED(MessageFindOpponent, DialogBox)
 public:
  tv::ObjectRef myAvatar, enemyAvatar, iconLoading, numLoading;
  bool randomRoom = false;
  int countTime = 3;
  bool isClose = false;
  tv::ObjectRef networkBox;
  tv::ObjectRef textTitle, textNote, textRanking;
  FIELDS(myAvatar, enemyAvatar, iconLoading, numLoading, randomRoom, countTime, isClose, networkBox, textTitle,
         textNote, textRanking)
  METHODS(ButtonCloseClick, ButtonRankingClick, DeactiveBox)
  void OnEnable() override;
  void OnFrame(float dt) override;
  void ButtonCloseClick();
  void ButtonRankingClick();

 private:
  float spin_ = 0;
};

// A room's dialog (host and guest): filled by a live duel service.
class MessageRoom : public tv::Component {
  TV_COMPONENT(MessageRoom)
 public:
  tv::ObjectRef textTitleMessage, nameCompetitor, butKick, butStart;
  FIELDS(textTitleMessage, nameCompetitor, butKick, butStart)
};

// One room of the room list: tells the network manager which room was chosen.
class ButtonRoom : public tv::Component {
  TV_COMPONENT(ButtonRoom)
 public:
  std::string nameRoom = "Room1";
  tv::ObjectRef networkManagerBox;
  FIELDS(nameRoom, networkManagerBox)
  METHODS(ClickButton)
  void ClickButton();
};

// The live opponent's picture: a small RGB frame sent and one received.
class SendViewEnemy : public tv::Component {
  TV_COMPONENT(SendViewEnemy)
 public:
  tv::ObjectRef myRender, myImage;
  int widthImage = 60, heighImage = 80, maxPing = 500;
  FIELDS(myRender, myImage, widthImage, heighImage, maxPing)
  METHODS(UpdateSendImage)
  void OnCreate() override;
  void UpdateSendImage() {}  // the frames go out through a live duel service
  const std::vector<uint8_t>& sendImage() const { return sendImage_; }

 protected:
  std::vector<uint8_t> sendImage_, receiveImage_;
};

class SendViewEnemyNew : public tv::Component {
  TV_COMPONENT(SendViewEnemyNew)
 public:
  tv::ObjectRef myRender, myImage;
  int widthImage = 60, heighImage = 80, maxPing = 500;
  bool isWriting = true;
  bool statusSend = false;
  std::vector<float> rectImage;  // x, y, width, height
  FIELDS(myRender, myImage, widthImage, heighImage, maxPing, isWriting, statusSend, rectImage)
  METHODS(CallStart, UpdateSendImage)
  void CallStart();
  void UpdateSendImage() {}
  const std::vector<uint8_t>& byteImage() const { return byteImage_; }

 private:
  std::vector<uint8_t> byteImage_;
};

}  // namespace game
