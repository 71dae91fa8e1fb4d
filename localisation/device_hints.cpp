/*
 * Chooses the wording of on-screen prompts from the last used input device, the language and the
 * bindings. The free functions build a text for given arguments, while the component's after-frame
 * pass picks the widgets and hands each to Follow with the cached record of what was last written
 * there. The step number serves both as part of the cache key and as the choice of builder, with
 * values from 100 up for texts outside the guide.
 */
#include "localisation/device_hints.h"

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/key_names.h"
#include "localisation/tap_prompt.h"
#include "mainscreen/item_buy.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

// Beside the guide's steps: the menu's prompt and the item buttons' keys.
constexpr int kStartStep = 100;
constexpr int kHeadStartKey = 101;
constexpr int kBoosterKey = 102;

const std::string& Local(const char* key, int language) {
  return language < 0 ? AllLanguages::Text(key) : AllLanguages::Text(key, language);
}

std::string Keys(tv::InputDevice device, const tv::KeyBindings& b, tv::BoundAction action, int language) {
  return device == tv::InputDevice::Gamepad ? ActionButtons(b, action, language) : ActionKeys(b, action, language);
}

}  // namespace

std::string GuideHint(int step, tv::InputDevice device, const tv::KeyBindings& b, int language) {
  const bool touch = device == tv::InputDevice::Touch;
  static constexpr const char* kSwipes[] = {"playSwipeLeft", "playSwipeRight", "playSwipeUp", "playSwipeDown"};
  if (step >= 0 && step <= 3) {
    if (touch) return Local(kSwipes[step], language);
    // The step number is used as the action's value, so the first four BoundAction values must
    // keep the guide's order; step 0 on a keyboard gives Left's keys, as in "Press A / ←".
    return WithKey("playPressKey", Keys(device, b, static_cast<tv::BoundAction>(step), language), language);
  }
  if (step == 4) {
    if (touch) return Local("playUseHoverboard", language);
    return WithKey("playPressHoverboard", Keys(device, b, tv::BoundAction::Hoverboard, language), language);
  }
  // The head start is a button on the screen: a finger taps it, a keyboard or pad presses its key
  // (Enter or A take it too at this step).
  if (step == 5) {
    if (touch) return Local("playUseHoverbike", language);
    return WithKey("playPressHoverbike", Keys(device, b, tv::BoundAction::HeadStart, language), language);
  }
  return {};
}

std::string StartHint(tv::InputDevice device, int language) { return TapPrompt("menuTapToPlay", device, language); }

// Names only the bound key or button; unlike the guide's line, it leaves out the fixed alternative
// that may also work.
std::string ItemKeyHint(tv::BoundAction action, tv::InputDevice device, const tv::KeyBindings& b, int language) {
  const auto a = static_cast<size_t>(action);
  switch (device) {
    case tv::InputDevice::Touch: return {};
    case tv::InputDevice::Keyboard: return LocalKeyName(b.key[a], language);
    case tv::InputDevice::Gamepad: return LocalButtonName(b.button[a], language);
  }
  return {};
}

void DeviceHints::OnAfterFrame(float) {
  if (Modules.gameGuide == "YES") {
    int step = Modules.stepGuide;
    // -1 fails the range check below, so the closing words already on the widget are not
    // overwritten.
    if (step == 5 && !Modules.allowUseHoverbike) step = -1;  // no head start to take: the guide is closing
    tv::SceneObject* panel = Modules.panelGameGuide.get();
    if (panel && step >= 0 && step <= 5) Follow(panel->FindChild("TextGuide"), guide_, step);
  }
  if (PageMainGame* page = object().Get<PageMainGame>()) Follow(page->textTapToPlay.get(), start_, kStartStep);
  if (tv::SceneObject* contain = Modules.containButtonBuy.get())
    for (tv::SceneObject* button : contain->children()) FollowItemKey(*button);
  FollowTapPrompts();  // the result and mystery-box screens' prompts
}

void DeviceHints::FollowItemKey(tv::SceneObject& button) {
  auto* item = button.Get<ButtonItemBuy>();
  tv::SceneObject* hint = button.FindChild("KeyHint");
  if (!item || !hint) return;
  const bool headStart = item->codeItem == "headStart";
  const bool show = tv::Input::Get().lastDevice() != tv::InputDevice::Touch && item->Usable();
  if (hint->activeSelf() != show) hint->SetActive(show);
  // The two kinds of button have separate records, since a shared one would mismatch on step and
  // be rewritten for both every frame. An item code other than headStart is shown the score
  // booster's key.
  if (show) Follow(hint->FindChild("Text"), headStart ? headStart_ : booster_, headStart ? kHeadStartKey : kBoosterKey);
}

void DeviceHints::Follow(tv::SceneObject* widget, Made& made, int step) {
  auto* text = widget ? widget->Get<tv::ui::Text>() : nullptr;
  if (!text) return;
  const tv::InputDevice device = tv::Input::Get().lastDevice();
  const tv::KeyBindings& bindings = tv::CurrentBindings();
  const int language = AllLanguages::Current();
  // Comparing the widget's text as well catches another writer: when the runner puts its own line
  // there, the inputs may be unchanged but the text differs, so the hint is written again. A fresh
  // record has step -1, which no caller passes, so the first call always writes.
  if (made.step == step && made.device == static_cast<int>(device) && made.language == language &&
      made.bindings == bindings && text->text == made.text)
    return;
  made.step = step;
  made.device = static_cast<int>(device);
  made.language = language;
  made.bindings = bindings;
  // The builders default to the current language, the same one recorded above.
  switch (step) {
    case kStartStep: made.text = StartHint(device); break;
    case kHeadStartKey: made.text = ItemKeyHint(tv::BoundAction::HeadStart, device, bindings); break;
    case kBoosterKey: made.text = ItemKeyHint(tv::BoundAction::ScoreBooster, device, bindings); break;
    default: made.text = GuideHint(step, device, bindings); break;
  }
  SetLangString(widget->ref(), made.text, LangFont::A);
}

}  // namespace game
