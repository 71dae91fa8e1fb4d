#pragma once
// MessagePlayOptions: "Play your way", opened from a row of the settings dialog, over the menu or a
// paused run. Each row steps one option, saves them all at once (Modules.SavePlayOptions) and plays
// the button sound; every change reaches the game at once:
//   practice speed -> 100 % -> 85 % -> 70 % -> 100 % (below 100 a run posts no score and pays nothing)
//   reduced motion -> on/off: no world sway, no speed lines, no fast beacon flashes
//   tap zones      -> on/off: a tap on the left or right third changes lane, on the top or bottom
//                     of the middle jumps or rolls
//   text size      -> normal/large, every text of the game at once
//   keys           -> one row per action with its key and its pad button: press one, then the new
//                     key or button (Escape or B gives up and closes); a key another action held
//                     swaps with it. "Reset keys" brings back the defaults.
// Right to left (Arabic) the rows read from the right, as in the settings dialog.
//
//   {"name": "playOptionsBox", "template": "PlayOptions"}      // a child of the settings dialog
//   mesSetting's ButtonPlayOptions -> OpenBox, StartShowMessage
//
// Does not: keep any state of its own beyond the row waiting for a key (everything lives in the game
// state and tv::CurrentBindings), or save anything but the play options.

#include "localisation/dialog_box.h"
#include "localisation/mirrored_rows.h"

namespace game {

// The next practice speed of the row: 100 -> 85 -> 70 -> 100 (a damaged value counts as 100).
int NextPracticeSpeed(int percent);

class MessagePlayOptions : public DialogBox {
  TV_COMPONENT_DERIVED(MessagePlayOptions, DialogBox)
 public:
  METHODS(StartShowMessage, CallStart, ButtonPracticeSpeed, ButtonReducedMotion, ButtonTapZones, ButtonTextSize,
          ButtonResetKeys, ButtonCloseMessage, ButtonKeyLeft, ButtonKeyRight, ButtonKeyJump, ButtonKeyRoll,
          ButtonKeyBoard, ButtonKeyHeadStart, ButtonKeyBooster, ButtonPadLeft, ButtonPadRight, ButtonPadJump,
          ButtonPadRoll, ButtonPadBoard, ButtonPadHeadStart, ButtonPadBooster)

  void OnCreate() override;
  void OnDestroy() override;
  void OnDisable() override;
  void OnFrame(float dt) override;

  void StartShowMessage();
  void CallStart() { StartShowMessage(); }
  void ButtonPracticeSpeed();
  void ButtonReducedMotion();
  void ButtonTapZones();
  void ButtonTextSize();
  void ButtonResetKeys();
  void ButtonCloseMessage();
  void ButtonKeyLeft() { WaitForKey(0, false); }
  void ButtonKeyRight() { WaitForKey(1, false); }
  void ButtonKeyJump() { WaitForKey(2, false); }
  void ButtonKeyRoll() { WaitForKey(3, false); }
  void ButtonKeyBoard() { WaitForKey(4, false); }
  void ButtonKeyHeadStart() { WaitForKey(5, false); }
  void ButtonKeyBooster() { WaitForKey(6, false); }
  void ButtonPadLeft() { WaitForKey(0, true); }
  void ButtonPadRight() { WaitForKey(1, true); }
  void ButtonPadJump() { WaitForKey(2, true); }
  void ButtonPadRoll() { WaitForKey(3, true); }
  void ButtonPadBoard() { WaitForKey(4, true); }
  void ButtonPadHeadStart() { WaitForKey(5, true); }
  void ButtonPadBooster() { WaitForKey(6, true); }

  // The row waiting for a new key or button: its action, or -1.
  int waitingAction() const { return waiting_; }

 private:
  void WaitForKey(int action, bool pad);
  void StopWaiting();
  void ShowValues();
  void ShowKeys();
  void Saved();
  MirroredRows rows_;  // right to left, the rows read from the right
  int listener_ = 0;
  int waiting_ = -1;
  bool waitingPad_ = false;
};

}  // namespace game
