#include "localisation/tap_prompt.h"

#include <array>

#include "localisation/key_names.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

// A tap text and its phrase for a keyboard or a pad, which takes the key's name as {key}.
struct Phrase {
  std::string_view tap, press;
};
constexpr Phrase kPhrases[] = {
    {"menuTapToPlay", "menuPressToPlay"},
    {"otherTapContinue", "otherPressContinue"},
    {"otherTapOpen", "otherPressOpen"},
};

const std::string& Local(std::string_view key, int language) {
  return language < 0 ? AllLanguages::Text(key) : AllLanguages::Text(key, language);
}

// A prompt being followed: the widget, what its text was made for, and the text.
struct Followed {
  tv::ObjectRef widget;
  const char* tapKey = nullptr;
  LangFont font = LangFont::A;
  int device = -1;
  int language = -1;
  std::string text;
};
// Few screens show a prompt at once; a new one past these takes the oldest place.
std::array<Followed, 4> followed;
size_t nextPlace = 0;

void Write(Followed& f) {
  const tv::InputDevice device = tv::Input::Get().lastDevice();
  f.device = static_cast<int>(device);
  f.language = AllLanguages::Current();
  f.text = TapPrompt(f.tapKey, device);
  SetLangString(f.widget, f.text, f.font);
}

}  // namespace

std::string TapPrompt(std::string_view tapKey, tv::InputDevice device, int language) {
  if (device != tv::InputDevice::Touch)
    for (const Phrase& p : kPhrases)
      if (p.tap == tapKey) {
        const std::string key = device == tv::InputDevice::Gamepad ? LocalButtonName(tv::kPadA, language)
                                                                   : Local("keyEnter", language);
        return WithKey(p.press, key, language);
      }
  return Local(tapKey, language);
}

void SetTapPrompt(const tv::ObjectRef& widget, const char* tapKey, LangFont font) {
  Followed* place = nullptr;
  for (Followed& f : followed)
    if (f.widget == widget && widget) place = &f;
  if (!place) {
    place = &followed[nextPlace];
    nextPlace = (nextPlace + 1) % followed.size();
  }
  place->widget = widget;
  place->tapKey = tapKey;
  place->font = font;
  Write(*place);
}

void FollowTapPrompts() {
  const int device = static_cast<int>(tv::Input::Get().lastDevice());
  const int language = AllLanguages::Current();
  for (Followed& f : followed) {
    if (!f.tapKey) continue;
    tv::SceneObject* o = f.widget.get();
    auto* text = o ? o->Get<tv::ui::Text>() : nullptr;
    if (!text || text->text != f.text) {  // gone, or the screen moved on to another text
      f = Followed{};
      continue;
    }
    if (f.device != device || f.language != language) Write(f);
  }
}

}  // namespace game
