/*
 * Shows the play options and lets the player rebind keys and pad buttons. Widgets are looked up by
 * path at each refresh rather than held as fields. An option button changes Modules, repaints and
 * ends in Saved. For a rebind, WaitForKey marks the waiting row and turns on key capture, OnFrame
 * takes the first press that can be bound, and StopWaiting ends the capture. The other handlers
 * call StopWaiting first, so a wait never runs on behind another action.
 */
#include "localisation/play_options_dialog.h"

#include <string>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/key_names.h"
#include "platform/input/input.h"
#include "platform/input/key_bindings.h"
#include "platform/scene/scene_object.h"

namespace game {

namespace {

// The position is the action's number: the same index picks the caption widget, the key and pad
// cells and the entry in the bindings, so the order must follow tv::BoundAction.
constexpr const char* kActionKeys[tv::kBoundActions] = {"menuActionLeft", "menuActionRight",     "menuActionJump",
                                                        "menuActionRoll", "menuActionBoard",     "menuActionHeadStart",
                                                        "menuActionBooster"};

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

const char* OnOff(int value) { return value >= 1 ? "menuOn" : "menuOff"; }

// A path that leads nowhere gives an empty reference.
tv::ObjectRef Child(tv::SceneObject& root, const std::string& path) {
  tv::SceneObject* o = root.Find(path);
  return o ? o->ref() : tv::ObjectRef{};
}

}  // namespace

// Steps 100, 85, 70 and back to 100; a value outside these steps goes to 85.
int NextPracticeSpeed(int percent) {
  switch (percent) {
    case 85: return 70;
    case 70: return 100;
    default: return 85;
  }
}

void MessagePlayOptions::OnCreate() {
  if (tv::SceneObject* panel = object().FindChild("Panel")) rows_.Remember(*panel);
  listener_ = AddLanguageListener([this] {
    if (object().activeInHierarchy()) StartShowMessage();
  });
}

void MessagePlayOptions::OnDestroy() { RemoveLanguageListener(listener_); }

// The settings dialog can switch this page off without ButtonCloseMessage, and key capture must
// not stay on after that.
void MessagePlayOptions::OnDisable() { StopWaiting(); }

void MessagePlayOptions::StartShowMessage() {
  // A language change refills an open page through here, so it also cancels a pending rebind.
  StopWaiting();
  struct Label {
    const char* path;
    const char* key;
  };
  const Label labels[] = {
      {"Panel/textTitle", "menuPlayYourWay"},        {"Panel/textPracticeSpeed", "menuPracticeSpeed"},
      {"Panel/textReducedMotion", "menuReducedMotion"}, {"Panel/textTapZones", "menuTapZones"},
      {"Panel/textTextSize", "menuTextSize"},        {"Panel/textControls", "menuControls"},
      {"Panel/textKeyboard", "menuKeyboard"},        {"Panel/textGamepad", "menuGamepad"},
      {"Panel/ButtonResetKeys/Text", "menuResetKeys"},
  };
  for (const Label& l : labels) SetLangText(Child(object(), l.path), l.key, LangFont::A);
  for (int i = 0; i < tv::kBoundActions; ++i)
    SetLangText(Child(object(), "Panel/textAction" + std::to_string(i)), kActionKeys[i], LangFont::A);
  ShowValues();
  ShowKeys();
  rows_.Apply(AllLanguages::RightToLeft());
}

void MessagePlayOptions::ShowValues() {
  const int speed = Modules.practiceSpeed;
  const char* percent = AllLanguages::RightToLeft() ? " \xD9\xAA" : " %";  // Arabic writes its own sign
  SetLangString(Child(object(), "Panel/ButtonPracticeSpeed/Text"), LocalDigits(std::to_string(speed)) + percent,
                LangFont::A);
  SetLangText(Child(object(), "Panel/ButtonReducedMotion/Text"), OnOff(Modules.reducedMotion), LangFont::A);
  SetLangText(Child(object(), "Panel/ButtonTapZones/Text"), OnOff(Modules.tapZones), LangFont::A);
  SetLangText(Child(object(), "Panel/ButtonTextSize/Text"), Modules.largeText >= 1 ? "menuTextLarge" : "menuTextNormal",
              LangFont::A);
}

void MessagePlayOptions::ShowKeys() {
  const tv::KeyBindings& b = tv::CurrentBindings();
  for (int i = 0; i < tv::kBoundActions; ++i) {
    const auto a = static_cast<size_t>(i);
    const tv::ObjectRef key = Child(object(), "Panel/ButtonKey" + std::to_string(i) + "/Text");
    const tv::ObjectRef pad = Child(object(), "Panel/ButtonPad" + std::to_string(i) + "/Text");
    // At most one cell shows the prompt: with waiting_ at 2 and waitingPad_ set, it is ButtonPad2,
    // while ButtonKey2 keeps its key name.
    const bool waitKey = waiting_ == i && !waitingPad_, waitPad = waiting_ == i && waitingPad_;
    if (waitKey) SetLangText(key, "menuPressKey", LangFont::A);
    else SetLangString(key, LocalKeyName(b.key[a]), LangFont::A);
    if (waitPad) SetLangText(pad, "menuPressKey", LangFont::A);
    else SetLangString(pad, LocalButtonName(b.button[a]), LangFont::A);
  }
}

void MessagePlayOptions::Saved() {
  Modules.SavePlayOptions();
  PlayButton();
}

void MessagePlayOptions::OnFrame(float) {
  tv::Input& in = tv::Input::Get();
  // Leaving the loop on the back key keeps waiting_ set; the close below then ends the wait
  // through ButtonCloseMessage.
  if (waiting_ >= 0) {
    for (int k : in.keys()) {
      if (k == tv::kKeyBack) break;  // gives up: the back key closes the page as ever
      const auto action = static_cast<tv::BoundAction>(waiting_);
      // Pad buttons arrive in the same list as keys, shifted up by kPadKeyBase, so kPadKeyBase + 3
      // is bound as button 3.
      const bool pad = k >= tv::kPadKeyBase;
      if (pad != waitingPad_) continue;  // a key while a pad row waits, or a button for a key row
      tv::KeyBindings& b = tv::CurrentBindings();
      const bool bound = pad ? b.BindButton(action, k - tv::kPadKeyBase) : b.BindKey(action, k);
      if (!bound) continue;  // Enter and the like stay where they are
      // The press has served as the new binding and should not act as a key as well. The loop is
      // left right after, as dropping a key may change the list it walks.
      in.DropKey(k);
      StopWaiting();
      ShowKeys();
      Saved();
      return;
    }
  }
  if (BackPressedWhileOpen()) {
    in.DropKey(tv::kKeyBack);  // the settings under the page keep open
    ButtonCloseMessage();
  }
}

// Pressing another row during a wait just moves it: ShowKeys gives the earlier cell its name back
// and prompts in the new one.
void MessagePlayOptions::WaitForKey(int action, bool pad) {
  PlayButton();
  waiting_ = action;
  waitingPad_ = pad;
  tv::Input::Get().SetKeyCapture(true);
  ShowKeys();
}

// Does nothing when no row waits, so handlers can call it freely. waiting_ is reset before
// ShowKeys, which would otherwise draw the prompt again.
void MessagePlayOptions::StopWaiting() {
  if (waiting_ < 0) return;
  waiting_ = -1;
  tv::Input::Get().SetKeyCapture(false);
  ShowKeys();
}

void MessagePlayOptions::ButtonPracticeSpeed() {
  StopWaiting();
  Modules.practiceSpeed = NextPracticeSpeed(Modules.practiceSpeed);
  ShowValues();
  Saved();
}

void MessagePlayOptions::ButtonReducedMotion() {
  StopWaiting();
  Modules.reducedMotion = Modules.reducedMotion >= 1 ? 0 : 1;
  // Speed lines already streaming stop with the switch; a new flight starts none.
  if (Modules.reducedMotion >= 1)
    if (tv::Component* lines = FindComponentNamed(Modules.parSpeedFly.get(), "ParticleSystem"))
      lines->CallMethod("Stop");
  ShowValues();
  Saved();
}

void MessagePlayOptions::ButtonTapZones() {
  StopWaiting();
  Modules.tapZones = Modules.tapZones >= 1 ? 0 : 1;
  ShowValues();
  Saved();
}

void MessagePlayOptions::ButtonTextSize() {
  StopWaiting();
  Modules.largeText = Modules.largeText >= 1 ? 0 : 1;
  // The stored flag alone is not enough for this option; it is applied before ShowValues repaints
  // the page.
  Modules.ApplyPlayOptions();
  ShowValues();
  Saved();
}

void MessagePlayOptions::ButtonResetKeys() {
  StopWaiting();
  // Assigns defaults through the reference, so the shared bindings themselves are replaced, keys
  // and pad buttons together.
  tv::CurrentBindings() = tv::KeyBindings{};
  ShowKeys();
  Saved();
}

void MessagePlayOptions::ButtonCloseMessage() {
  StopWaiting();
  PlayButton();
  CloseBox(object().ref());
}

}  // namespace game
