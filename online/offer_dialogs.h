#pragma once
// The mission and challenge dialogs of the menu: each fetches the service's current offer, shows it,
// and takes or drops it; and the main screen's side of a taken one during a run.
//
//   main screen camera:  {"type": "MissionsController", "messageBox": "...", ...}
//                        {"type": "ChallengeController", "messageBox": "...", ...}
//                        {"type": "MissionsProgress"}
//   each dialog's root:  {"type": "OfferDialogBox", "controller": "MissionsController"}
//                        (its buttons call ButtonApplyCancelClick / ButtonCloseClick on it)
//
// StartShowMessage (every run reset) shows the taken offer, or fetches a new one. The first offer
// fetched while nothing is taken is taken at once (autoGet...); after that the player decides. An
// offer equal to the one just completed is refused until a new day. The take/drop button shows
// "apply" or "cancel"; with nothing offered it closes the dialog.
//
// MissionsProgress answers the runner's and the run reset's messages: ResetMissions, ResetChallenge,
// CountMissionItem, CountChallengeItem, ShowMissionsChallenge, AudoHideChallenge.
//
// Does not: block a frame (the fetch is a task), retry a failed fetch (the next run reset or a drop
// fetches again), or keep an offer that is not taken across a restart.

#include <string>
#include <string_view>

#include "localisation/dialog_box.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

// The web's answer to a fetch is something a run cannot make again by itself (a taken offer puts its
// items and letters on the track): the run recorder hears every answer a dialog takes, and while a
// recorded run plays, the recording hands them back at their frame and the web's own are dropped.
struct OfferAnswers {
  static inline void (*heard)(bool mission, const std::string& body) = nullptr;
  static inline bool fromRecording = false;
  // A recorded answer, taken as the web's was; false when the main screen has no such dialog.
  static bool HandBack(bool mission, const std::string& body);
};

// What the two dialogs share; the kind says which records and texts are theirs.
class OfferController : public tv::Component {
  TV_COMPONENT(OfferController)
 public:
  tv::ObjectRef messageBox, parentContent, imageButApplyCancel;
  tv::Color colorApply{0.26f, 0.63f, 0.28f, 1};
  tv::Color colorCancel{0.9f, 0.22f, 0.21f, 1};
  float requestTime = 0.1f;
  float maxTime = 10;
  tv::ObjectRef textTitle, textInfo, textNote, textNoContent, textApplyCancel;
  FIELDS(messageBox, parentContent, imageButApplyCancel, colorApply, colorCancel, requestTime, maxTime, textTitle,
         textInfo, textNote, textNoContent, textApplyCancel)
  METHODS(StartShowMessage, UpdateLanguage, HandleFailLoad, ButtonApplyCancelClick, ButtonCloseClick)

  // The texts are in the player's language from the start, so their glyphs are drawn while loading.
  void OnCreate() override { UpdateLanguage(); }
  // updateLanguages: refresh the texts first (the run reset passes false).
  void StartShowMessage() { StartShowMessageWith(false); }
  void StartShowMessageWith(bool updateLanguages);
  void UpdateLanguage();
  void HandleFailLoad();
  void ButtonApplyCancelClick();
  void ButtonCloseClick();
  // The fetch's answer ("" when the request failed).
  void OnAnswer(const std::string& body);
  bool mission() const { return kind().mission; }

 protected:
  struct Kind {
    bool mission;
    const char *title, *info, *note, *noContent;
  };
  // The mission dialog's unless a kind says otherwise (the base is not a component of its own).
  virtual const Kind& kind() const;
  virtual void SetValueContent(const std::string& dataString) { (void)dataString; }
  // Whether the game can show and count this offer (its item, letters and reward are in its tables).
  virtual bool Usable(const std::string& body) const {
    (void)body;
    return false;
  }
  void StartFetch();
  void TakeOffer();
  std::string& taken() const;
  std::string& offered() const;
  std::string& old() const;
  bool& autoGet() const;
  bool isNewDay() const;
  void SaveTaken() const;
  void SetButton(bool cancel);

 private:
  int fetch_ = 0;  // an answer of an earlier fetch is dropped
};

class MissionsController : public OfferController {
  TV_COMPONENT_DERIVED(MissionsController, OfferController)
 public:
  tv::ObjectRef iconRequire, iconResult, numRequire, numResult;
  FIELDS(iconRequire, iconResult, numRequire, numResult)
  METHODS(GetValueMissions, GetNewMissions)
  void GetValueMissions() { StartFetch(); }
  void GetNewMissions() { TakeOffer(); }

 protected:
  const Kind& kind() const override;
  void SetValueContent(const std::string& dataString) override;
  bool Usable(const std::string& body) const override;
};

class ChallengeController : public OfferController {
  TV_COMPONENT_DERIVED(ChallengeController, OfferController)
 public:
  tv::ObjectRef textValueText;
  FIELDS(textValueText)
  METHODS(GetValueChallenge, GetNewChallenge)
  void GetValueChallenge() { StartFetch(); }
  void GetNewChallenge() { TakeOffer(); }

 protected:
  const Kind& kind() const override;
  void SetValueContent(const std::string& dataString) override;
  bool Usable(const std::string& body) const override;
};

// On a dialog's root: the back key closes it, and its buttons reach the controller on the main screen.
class OfferDialogBox : public DialogBox {
  TV_COMPONENT_DERIVED(OfferDialogBox, DialogBox)
 public:
  std::string controller = "MissionsController";
  FIELDS(controller)
  METHODS(ButtonApplyCancelClick, ButtonCloseClick)
  void OnFrame(float dt) override;
  void ButtonApplyCancelClick();
  void ButtonCloseClick();

 private:
  OfferController* Target() const;
};

// The run's side, on the main screen camera.
class MissionsProgress : public tv::Component {
  TV_COMPONENT(MissionsProgress)
 public:
  float timeShowBonus = 3;  // seconds the reward panel stays up
  FIELDS(timeShowBonus)
  METHODS(ResetMissions, ResetChallenge, CountMissionItem, CountChallengeItem, ShowMissionsChallenge,
          AudoHideChallenge, HideBonus)
  void ResetMissions();
  void ResetChallenge();
  void CountMissionItem();
  void CountChallengeItem();
  // Play starts (or the guide ends): the taken mission's panel, and the challenge's for 2 s.
  void ShowMissionsChallenge();
  void AudoHideChallenge();
  void HideBonus();
};

}  // namespace game
