/*
 * Reads and writes the colours, bar fills and numbers of shop widgets, looking each widget up
 * again on every call, so no pointer outlives its object.
 */
#include "meta/shop_widgets.h"

#include <string>

#include "localisation/all_languages.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

void SetTextColor(const tv::ObjectRef& ref, tv::Color color) {
  if (tv::ui::Text* t = TextOf(ref)) t->color = color;
}

tv::Color TextColor(const tv::ObjectRef& ref, tv::Color fallback) {
  tv::ui::Text* t = TextOf(ref);
  return t ? t->color : fallback;
}

void SetFillAmount(const tv::ObjectRef& ref, float fill) {
  tv::SceneObject* o = ref.get();
  if (auto* image = o ? o->Get<tv::ui::Image>() : nullptr) image->fillAmount = fill;
}

float FillAmount(const tv::ObjectRef& ref, float fallback) {
  tv::SceneObject* o = ref.get();
  auto* image = o ? o->Get<tv::ui::Image>() : nullptr;
  return image ? image->fillAmount : fallback;
}

int LabelPrice(const tv::ObjectRef& ref) {
  tv::ui::Text* t = TextOf(ref);
  // Nine digits reach at most 999999999, which fits a 32-bit int; ten might not. The digit check
  // below also turns away signs, spaces and separators, so "-5" and "2 500" give -1.
  if (!t || t->text.empty() || t->text.size() > 9) return -1;
  for (char c : t->text)
    if (c < '0' || c > '9') return -1;
  return ModulesState::IntParseFast(t->text);
}

void SetLocalNumber(const tv::ObjectRef& ref, long long value) {
  SetLangString(ref, LocalDigits(std::to_string(value)), LangFont::B);
}

}  // namespace game
