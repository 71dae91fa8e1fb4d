#include "localisation/message_list_language.h"

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

namespace game {

void MessageListLanguage::OnFrame(float) {
  if (BackPressedWhileOpen()) CloseListLanguage();
}

void MessageListLanguage::StartShowMessage() {
  SetLangText(textTitle, "menuLanguage", LangFont::A);
  tv::SceneObject* list = contentList.get();
  if (!list) return;
  tv::SceneObject* item = list->FindChild("Item");
  if (!item) return;
  // Rows of an earlier opening go; the template row stays.
  std::vector<tv::SceneObject*> old;
  for (tv::SceneObject* c : list->children())
    if (c != item) old.push_back(c);
  for (tv::SceneObject* c : old) {
    c->SetActive(false);  // gone from the list at once; destroyed at the frame's end
    object().world().Destroy(c);
  }

  const tv::ui::UiRect* itemRect = item->Get<tv::ui::UiRect>();
  const tv::Vec2 first = itemRect ? itemRect->offset : tv::Vec2{0, 0};
  const auto& support = AllLanguages::listSupport();
  int row = 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    if (!support[static_cast<size_t>(i)]) continue;
    tv::SceneObject* r = row == 0 ? item : object().world().Instantiate(item, list);
    if (row > 0) r->name = "Item" + std::to_string(i);
    if (auto* rect = r->Get<tv::ui::UiRect>()) rect->offset = {first.x, first.y + rowHeight * static_cast<float>(row)};  // canvas y grows downward
    if (tv::SceneObject* avatar = r->FindChild("Avatar"))
      if (auto* img = avatar->Get<tv::ui::Image>()) img->sprite = "flag_" + AllLanguages::listLangShort()[static_cast<size_t>(i)];
    if (tv::SceneObject* name = r->FindChild("Name"))
      if (auto* t = name->Get<tv::ui::Text>()) {
        ApplyLanguageFont(*t, LangFont::A, i);  // each name in its own script's face
        t->text = AllLanguages::listLanguage()[static_cast<size_t>(i)];
      }
    if (auto* b = r->Get<ButtonLanguage>()) {
      b->indexLang = i;
      b->listLanguageBox = object().ref();
    }
    ++row;
  }
}

void MessageListLanguage::ChangeLanguage(int indexLang) {
  if (indexLang < 0 || indexLang >= kLanguageCount) return;
  Modules.indexLanguage = indexLang;
  Modules.SaveSettingValue();
  if (tv::SceneObject* s = settingBox.get()) s->SendMessage("StartShowMessage");
  // The pause dialog: the one named here, else the main screen's.
  tv::SceneObject* pause = pauseBox.get();
  if (!pause)
    if (PageMainGame* page = PageMainGame::Main()) pause = page->mesPauseGame.get();
  if (pause) pause->SendMessage("UpdateLanguages");
  NotifyLanguageChanged();  // the main screen and any open screen that listens
  CloseListLanguage();
}

void MessageListLanguage::CloseListLanguage() {
  CloseBox(object().ref());
  Modules.PlayAudioClipFree(Modules.audioButton, false);
}

void ButtonLanguage::ClickButton() {
  tv::SceneObject* box = listLanguageBox.get();
  if (!box) return;  // a row with no list to answer to does nothing
  if (auto* list = box->Get<MessageListLanguage>()) list->ChangeLanguage(indexLang);
}

}  // namespace game
