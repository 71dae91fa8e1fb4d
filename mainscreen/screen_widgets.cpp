/*
 * Helpers that switch objects, fill texts and fire animator triggers through scene references. A
 * reference with no object, or an object without the needed component, turns the call into a
 * no-op, and texts are written only when they differ.
 */
#include "mainscreen/screen_widgets.h"

#include <cstdio>

#include "core/modules.h"
#include "core/profile_env.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

void Show(const tv::ObjectRef& ref, bool on) {
  if (tv::SceneObject* o = ref.get()) o->SetActive(on);
}

// False also for an object that is on itself but sits under a hidden parent.
bool IsShown(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o && o->activeInHierarchy();
}

tv::ui::Text* TextOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  return o ? o->Get<tv::ui::Text>() : nullptr;
}

void SetText(const tv::ObjectRef& ref, std::string_view text) {
  if (tv::ui::Text* t = TextOf(ref); t && t->text != text) t->text.assign(text);
}

void SetNumber(const tv::ObjectRef& ref, long long value) {
  // The longest value, -9223372036854775808, takes 20 characters and the terminator, so 24 bytes
  // hold it.
  char buf[24];
  std::snprintf(buf, sizeof buf, "%lld", value);
  SetText(ref, buf);
}

void SetLanguageFont(const tv::ObjectRef& ref) {
  tv::ui::Text* t = TextOf(ref);
  if (!t) return;
  const auto& codes = Env().listLangShort;
  // An index outside the list also gives the empty code: with 3 codes, 2 picks the last and 3
  // picks none.
  const int i = Modules.indexLanguage;
  // English keeps the widget's own font; the others take their language's.
  const std::string_view code = i > 0 && i < static_cast<int>(codes.size()) ? std::string_view(codes[i]) : "";
  if (t->language != code) t->language.assign(code);
}

void SetLocalText(const tv::ObjectRef& ref, const char* key, const char* english) {
  if (!TextOf(ref)) return;
  SetLanguageFont(ref);
  SetText(ref, LocalText(key, english));
}

void Trigger(const tv::ObjectRef& ref, std::string_view trigger) {
  tv::SceneObject* o = ref.get();
  if (auto* a = o ? o->Get<tv::Animator>() : nullptr) a->SetTrigger(trigger);
}

void OpenBox(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  if (!o) return;
  o->SetActive(true);
  if (auto* a = o->Get<tv::Animator>()) {
    // A close trigger still pending would otherwise compete with the open one.
    a->ResetTrigger("TriClose");
    a->SetTrigger("TriOpen");
  }
}

}  // namespace game
