/*
 * Shows the frame rate choice as a row of text and steps it on a press. A press changes the choice
 * first, then the row's own texts, then the MessageSetting dialog found by walking up the parents.
 * A language change takes the same Refresh path, through a listener held only while the row is
 * enabled.
 */
#include "localisation/setting_frame_rate.h"

#include <string>

#include "core/frame_rate.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/message_setting.h"
#include "platform/scene/scene_object.h"

namespace game {

std::string FrameRateValueText() {
  if (Modules.batteryMode >= 1) return AllLanguages::Text("menuBatteryMode");
  std::string text = AllLanguages::Text("menuFrameRateValue");
  const size_t mark = text.find('?');
  // With 60 chosen, the first "?" gives way to 60; a phrase without the mark stays as it is.
  if (mark != std::string::npos) text.replace(mark, 1, LocalDigits(std::to_string(ChosenFrameRate())));
  return text;
}

void FrameRateRow::OnCreate() {
  rows_.Remember(object());
}

void FrameRateRow::OnEnable() {
  listener_ = AddLanguageListener([this] { Refresh(); });
  Refresh();
}

void FrameRateRow::OnDisable() {
  RemoveLanguageListener(listener_);
  listener_ = 0;
}

void FrameRateRow::Refresh() {
  SetLangText(textFrameRate, "menuFrameRate", LangFont::A);
  SetLangString(valueFrameRate, FrameRateValueText(), LangFont::A);
  rows_.Apply(AllLanguages::RightToLeft());
}

void FrameRateRow::ButtonFrameRate() {
  StepFrameRate();
  Refresh();
  // The battery saver sets the effects level: the dialog around the row shows it anew.
  for (tv::SceneObject* o = object().parent(); o; o = o->parent())
    if (auto* dialog = o->Get<MessageSetting>()) {
      dialog->StartShowMessage();
      break;
    }
  Modules.PlayAudioClipFree(Modules.audioButton, false);
}

}  // namespace game
