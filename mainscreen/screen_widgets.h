#pragma once
// Small tolerant helpers for the main screen's widgets: each does nothing when the scene lacks the
// object or the component, so a screen that is only partly built still runs.
//
//   game::SetLocalText(textSaveMe, "playSaveMe", "Save me!");   // the language's font, then its text
//   game::OpenBox(Modules.bonusFirstBox);                        // activate, then "TriOpen"
//
// Does not: allocate when a number is written into a short text (the small-string buffer is reused).

#include <string_view>

#include "platform/scene/handle.h"

namespace tv::ui {
class Text;
}

namespace game {

void Show(const tv::ObjectRef& ref, bool on);
bool IsShown(const tv::ObjectRef& ref);
tv::ui::Text* TextOf(const tv::ObjectRef& ref);
void SetText(const tv::ObjectRef& ref, std::string_view text);
void SetNumber(const tv::ObjectRef& ref, long long value);
// The current language's font (by its code), then the text of `key` (English until the tables come).
void SetLocalText(const tv::ObjectRef& ref, const char* key, const char* english);
// Only the current language's font: for texts whose words are set elsewhere.
void SetLanguageFont(const tv::ObjectRef& ref);
void Trigger(const tv::ObjectRef& ref, std::string_view trigger);
// A dialog opens: activated, then its animator's "TriOpen".
void OpenBox(const tv::ObjectRef& ref);

}  // namespace game
