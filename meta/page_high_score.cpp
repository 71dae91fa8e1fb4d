#include "meta/page_high_score.h"

#include <vector>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "localisation/tap_prompt.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/screen_widgets.h"
#include "meta/page_construct_hero.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/prepare_renderers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/ui_system.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
// Opens a result screen; false when the holder has neither its screen nor a stand-in that leads back.
bool OpenScreen(const tv::ObjectRef& holder) {
  tv::SceneObject* h = holder.get();
  tv::SceneObject* cam = h ? h->FindChild("MainCamera") : nullptr;
  const bool screen = cam && HasMethod(cam, "CallStart");
  if (!screen && !(h && FindComponentNamed(h, "EmptyScreenHolder"))) return false;
  h->SetActive(true);
  if (screen) cam->SendMessage("CallStart");
  return true;
}
}  // namespace

void PageHighScore::ChangeAllLanguage() {
  SetLangText(textTitleHighScore, "otherNewHighScore", LangFont::A);
  SetTapPrompt(textTapToContinue, "otherTapContinue", LangFont::A);
}

void PageHighScore::Preload() { LayOutTexts(); }

// The texts as the opening sets them, laid out while hidden, so the opening frame shapes none.
void PageHighScore::LayOutTexts() {
  tv::SceneObject* holder = Modules.containHighScore.get();
  auto* ui = object().world().GetSystem<tv::ui::UiSystem>();
  if (!holder || !ui || holder->activeInHierarchy()) return;  // shown: the frame lays it out
  ChangeAllLanguage();
  SetLangFont(textHighScore, LangFont::A);
  ui->LayOutHidden(*holder);
}

void PageHighScore::CallStart() {
  openedFrame_ = tv::Time::frameCount();
  ChangeAllLanguage();
  if (tv::SceneObject* t = textHighScore.get()) {
    SetLangFont(textHighScore, LangFont::A);
    if (auto* effect = t->Get<EffectUpScore>())
      effect->StartEffect(Modules.totalScore);
    else
      SetNumber(textHighScore, tv::RoundToInt(Modules.totalScore));
  }
  PrepareHero();
  tv::SceneObject* runner = myHero.get();
  if (!runner) return;
  runner->transform().SetLocalPosition(pointBeginHero);
  runner->transform().SetEulerAngles(angleBeginHero);
  if (auto* hero = runner->Get<HeroController>()) {
    hero->SetupShowMenu(1);
    hero->CallAniMenu(hero->aniRunNormal, 1, true);
  }
}

void PageHighScore::PrepareHero() {
  LayOutTexts();
  tv::SceneObject* tpl = FindHeroTemplate(Modules.codeHeroUse);
  if (!tpl && !Modules.listHeroUse.empty()) tpl = Modules.listHeroUse.front().get();  // a code gone from the catalogue
  if (myHero.get() && tpl == heroTemplate_.get()) return;
  tv::World& world = object().world();
  if (tv::SceneObject* old = myHero.get()) world.Destroy(old);
  myHero = {};
  heroTemplate_ = {};
  if (!tpl) return;
  heroTemplate_ = tpl->ref();
  tv::SceneObject* runner = world.Instantiate(tpl, Modules.containHighScore.get());
  tv::PrepareRenderers(*runner);  // its meshes built now, not in the run-end frame
  // A model on a stage is only a picture (its body is switched off too, by the show mode below):
  // its colliders would only make the physics place and follow it while it runs to its mark.
  std::vector<tv::Collider*> colliders;
  runner->GetAllInChildren(colliders, true);
  for (tv::Collider* c : colliders) c->SetEnabled(false);
  runner->SetActive(true);
  runner->transform().SetLocalPosition(pointBeginHero);
  runner->transform().SetEulerAngles(angleBeginHero);
  myHero = runner->ref();
  // Binds its clips now, hidden with the screen, so the opening does not.
  if (auto* hero = runner->Get<HeroController>()) {
    hero->SetupShowMenu(1);
    hero->CallAniMenu(hero->aniRunNormal, 1, true);
  }
}

void PageHighScore::OnFrame(float dt) {
  if (tv::SceneObject* hero = myHero.get())
    hero->transform().SetLocalPosition(
        tv::MoveTowards(hero->transform().localPosition(), pointShowHero, speedMove * dt));
  if (tv::Time::frameCount() != openedFrame_ && tv::Input::Get().KeyPressed(tv::kKeyBack)) TapToContinue();
}

void PageHighScore::TapToContinue() {
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  MovePageOver();
}

void PageHighScore::MovePageOver() {
  Show(Modules.containHighScore, false);
  if (Modules.totalMysteryBox >= 1) {
    Modules.nextPageOpenBox = "ShowAchievement";
    if (OpenScreen(Modules.containOpenBox)) return;
  }
  if (OpenScreen(Modules.containAchievement)) return;
  if (PageMainGame* page = PageMainGame::Main()) page->ResetGame();  // no result screen in this build
}

}  // namespace game
