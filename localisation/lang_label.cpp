/*
 * Writes a keyed translation to its object's text or countdown, on enabling and on language
 * changes until it is disabled.
 */
#include "localisation/lang_label.h"

#include "localisation/all_languages.h"
#include "platform/ads/house_views.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

void LangLabel::OnEnable() {
  // The listener captures this, so OnDisable has to remove it.
  listener_ = AddLanguageListener([this] { Refresh(); });
  Refresh();
}

void LangLabel::OnDisable() {
  RemoveLanguageListener(listener_);
  listener_ = 0;
}

void LangLabel::Refresh() {
  if (key.empty() || !AllLanguages::Has(key)) return;  // an unknown key keeps the file's text
  const std::string& text = item < 0 ? AllLanguages::Text(key) : AllLanguages::ItemText(key, item);
  auto* t = object().Get<tv::ui::Text>();
  if (t) ApplyLanguageFont(*t, t->bold ? LangFont::A : LangFont::B);  // the file's weight stays
  if (auto* countdown = object().Get<tv::ads::AdCountdown>()) {
    countdown->format = text;
    // Writing on to the Text would show the format with its placeholder unfilled.
    return;
  }
  if (t) t->text = text;
}

}  // namespace game
