/*
 * Puts the main menu's captions into the current language, once at creation and again from the
 * language listener until the component is destroyed. Widgets are taken from the page component on
 * the same object; without one the pass does nothing.
 */
#include "localisation/main_game_language.h"

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/scene_object.h"

namespace game {

void MainGameLanguage::OnCreate() {
  listener_ = AddLanguageListener([this] { ChangeAllLanguage(); });
  ChangeAllLanguage();
}

void MainGameLanguage::OnDestroy() { RemoveLanguageListener(listener_); }

void MainGameLanguage::ChangeAllLanguage() {
  PageMainGame* page = object().Get<PageMainGame>();
  if (!page) return;
  struct Caption {
    // A reference into the page, good only because the table lives no longer than this call.
    const tv::ObjectRef& widget;
    const char* key;
    LangFont font;
  };
  // The first caption gets the plain prompt here; DeviceHints rewrites it to suit the device after
  // the frame.
  const Caption captions[] = {
      {page->textTapToPlay, "menuTapToPlay", LangFont::A},
      {page->textButMission, "menuMissions", LangFont::A},
      {page->textButChallenge, "menuChallenge", LangFont::A},
      {page->textButUpVideo, "menuUpVideo", LangFont::A},
      {page->textButTopRun, "menuTopRun", LangFont::A},
      {page->textButHero, "menuHero", LangFont::A},
      {page->textButShop, "menuShop", LangFont::A},
      {page->textButOnline, "menuOnline", LangFont::A},
      {page->textButApply, "menuApply", LangFont::A},
      {page->textButCancel, "menuCancel", LangFont::A},
      {page->textFindOpponents, "menuFindOpponents", LangFont::A},
      {page->textTitleBonusFirst, "playBonusTitle", LangFont::A},
      {page->textContentBonusFirst, "playBonusContent", LangFont::B},
      {page->textButtonBonusFirst, "playBonusButton", LangFont::A},
      {page->textNoteGetFree, "menuGetFree", LangFont::B},
  };
  for (const Caption& c : captions) SetLangText(c.widget, c.key, c.font);
  // Only the face is set from here on: these two widgets get no words in this pass.
  SetLangFont(page->textNeedKeys, LangFont::A);
  if (tv::SceneObject* guide = Modules.panelGameGuide.get())
    if (tv::SceneObject* line = guide->FindChild("TextGuide")) SetLangFont(line->ref(), LangFont::A);
}

}  // namespace game
