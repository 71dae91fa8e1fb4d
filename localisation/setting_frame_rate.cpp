#include "localisation/setting_frame_rate.h"

#include <string>

#include "core/frame_rate.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/message_setting.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace game {

std::string FrameRateValueText() {
  if (Modules.batteryMode >= 1) return AllLanguages::Text("menuBatteryMode");
  std::string text = AllLanguages::Text("menuFrameRateValue");
  const size_t mark = text.find('?');
  if (mark != std::string::npos) text.replace(mark, 1, LocalDigits(std::to_string(ChosenFrameRate())));
  return text;
}

void FrameRateRow::OnCreate() {
  for (tv::SceneObject* c : object().children())
    if (auto* r = c->Get<tv::ui::UiRect>()) {
      auto* t = c->Get<tv::ui::Text>();
      placed_.push_back({c->ref(), r->offset.x, t ? t->alignment : tv::text::HAlign::Center});
    }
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
  const bool rtl = AllLanguages::RightToLeft();
  for (const Placed& p : placed_) {
    tv::SceneObject* o = p.object.get();
    if (!o) continue;
    if (auto* r = o->Get<tv::ui::UiRect>()) r->offset.x = rtl ? -p.x : p.x;
    if (auto* t = o->Get<tv::ui::Text>())
      t->alignment = !rtl ? p.alignment
                     : p.alignment == tv::text::HAlign::Left ? tv::text::HAlign::Right
                     : p.alignment == tv::text::HAlign::Right ? tv::text::HAlign::Left
                                                              : p.alignment;
  }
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
