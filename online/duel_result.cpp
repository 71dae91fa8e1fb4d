/*
 * Runs the end of a duel in two stages. ResetView arms the panel, StartView takes the outcome,
 * updates the counters and works out a bonus, and HideEffect later shows the result text, the hero
 * model and the result dialog. StartView leaves its verdict in mesWin, stringTitle and bonusCoins,
 * which HideEffect reads, so the two must run in that order. The paid tier is recorded in
 * StartView, while the coins themselves are added in ShowMessageWinLose.
 */
#include "online/duel_result.h"

#include <string_view>

#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "platform/anim/animator.h"
#include "platform/render/material.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

tv::ui::Text* TextIn(tv::SceneObject* o) { return o ? o->Get<tv::ui::Text>() : nullptr; }

// Finds the listed hero whose idHero equals Modules.codeHeroUse, skipping dead references and
// entries without a HeroController. Returns null when none matches, which HideEffect has to allow
// for.
tv::SceneObject* CurrentHeroTemplate() {
  for (const tv::ObjectRef& ref : Modules.listHeroUse) {
    tv::SceneObject* t = ref.get();
    if (auto* h = t ? t->Get<HeroController>() : nullptr; h && h->idHero == Modules.codeHeroUse) return t;
  }
  return nullptr;
}

// Replaces the first occurrence of the mark: "WIN ? TIMES" with "30" becomes "WIN 30 TIMES". A
// text without the mark comes back unchanged.
std::string Replace(std::string text, std::string_view mark, std::string_view with) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), with);
  return text;
}

}  // namespace

// Tests the highest tier first, so one call settles every unpaid tier at or below the count. With
// 12 wins and bonusWin 0 it passes over the 30 branch and returns 1000 + 5000 = 6000 coins, tier 2
// and title "10"; the title is the tier's threshold, not the real count. When nothing is due,
// bonusWin comes back unchanged.
WinBonus ChooseWinBonus(int totalWin, int bonusWin) {
  if (totalWin >= 30) {
    static constexpr int kCoins[] = {16000, 15000, 10000};
    if (bonusWin >= 3) return {0, bonusWin, ""};
    // Indexed by the tiers already paid: 0 gives 1000 + 5000 + 10000 = 16000, 1 gives 15000, 2
    // gives 10000. The check above keeps the index below 3, and a negative bonusWin counts as 0.
    return {kCoins[bonusWin < 0 ? 0 : bonusWin], 3, "30"};
  }
  if (totalWin >= 10) {
    if (bonusWin >= 2) return {0, bonusWin, ""};
    return {bonusWin <= 0 ? 6000 : 5000, 2, "10"};
  }
  if (totalWin >= 3 && bonusWin <= 0) return {1000, 1, "3"};
  return {0, bonusWin, ""};
}

void ShowMessageWinLose(int typeMessage, const std::string& textTitle, int valueBonus) {
  if (Modules.PracticeRun()) valueBonus = 0;  // a practice duel pays no bonus
  tv::SceneObject* panel = Modules.panelTextEffectWinLose.get();
  if (!panel) return;
  // Re-activated, its animation plays from the start.
  panel->SetActive(false);
  panel->SetActive(true);
  tv::SceneObject* texts = panel->children().size() > 1 ? panel->children()[1] : nullptr;
  auto child = [&](size_t k) -> tv::SceneObject* {
    return texts && texts->children().size() > k ? texts->children()[k] : nullptr;
  };
  tv::SceneObject* headline = child(0);
  tv::SceneObject* title = child(1);
  tv::SceneObject* bonus = child(2);
  if (headline && (typeMessage == 0 || typeMessage == 1)) {
    if (auto* gradient = headline->Get<tv::ui::Gradient>())
      gradient->bottom = typeMessage == 1 ? tv::Color{1, 0, 0, 1} : tv::Color{0, 1, 0, 1};
    SetLangText(headline->ref(), typeMessage == 1 ? "playYouLose" : "playYouWin", LangFont::A);
  }
  // Title and bonus go together: if either is missing both are hidden, and the return skips the
  // payment at the end.
  if (valueBonus < 1 || textTitle.empty()) {
    if (title) title->SetActive(false);
    if (bonus) bonus->SetActive(false);
    return;
  }
  if (title) {
    // An earlier call may have hidden this object, so it has to be switched on again; the same
    // holds for the bonus.
    title->SetActive(true);
    SetLangString(title->ref(), textTitle, LangFont::A);
  }
  if (bonus) {
    bonus->SetActive(true);
    SetLangString(bonus->ref(), "+" + LocalDigits(std::to_string(valueBonus)) + " " + AllLanguages::Text("playCoins"),
                  LangFont::A);
  }
  Modules.totalCoin += valueBonus;
  Modules.SaveCoin();
}

void RunEffectViewEnemy::ResetView() {
  if (tv::SceneObject* a = avatarEnemy.get())
    if (auto* image = a->Get<tv::ui::Image>())
      image->sprite = Modules.fbEnemyAvatar.empty() ? Modules.iconAvatarNull : Modules.fbEnemyAvatar;
  if (auto* animator = object().Get<tv::Animator>()) {
    animator->ResetTrigger("TriWin");
    animator->ResetTrigger("TriLose");
    animator->SetTrigger("TriClose");
  }
  if (tv::SceneObject* c = imageCheck.get())
    if (auto* image = c->Get<tv::ui::Image>()) image->sprite.clear();
  Show(imageLoading, true);
  statusRun = false;
}

// Accepts one outcome per ResetView: statusRun blocks a second call, which would count the duel
// twice.
void RunEffectViewEnemy::StartView(bool gameWin) {
  if (statusRun) return;
  statusRun = true;
  auto* animator = object().Get<tv::Animator>();
  tv::ui::Text* message = TextIn(textMessage.get());
  const bool counted = !Modules.PracticeRun();  // a practice duel is shown, never counted or posted
  const std::string headline =
      AllLanguages::Text(gameWin ? "playWinTop" : "playLoseTop") + "\n" + AllLanguages::Text(gameWin ? "playWinDown" : "playLoseDown");
  if (!gameWin) {
    if (animator) {
      animator->ResetTrigger("TriWin");
      animator->ResetTrigger("TriClose");
      animator->SetTrigger("TriLose");
    }
    if (message) message->color = colorLose;
    SetLangString(textMessage, headline, LangFont::A);
    if (counted) Modules.loseNow += 1;
    mesWin = false;
  } else {
    if (animator) {
      animator->ResetTrigger("TriLose");
      animator->ResetTrigger("TriClose");
      animator->SetTrigger("TriWin");
    }
    if (message) message->color = colorWin;
    SetLangString(textMessage, headline, LangFont::A);
    if (counted) Modules.winNow += 1;
    mesWin = true;
    // Cleared first, so that a win without a bonus does not make HideEffect pay the one from an
    // earlier duel again.
    stringTitle.clear();
    bonusCoins = 0;
    // At 99 the total still rises to 100; from then on it and the bonus tier stay put, while
    // winNow keeps counting.
    if (counted && Modules.totalWin <= 99) {
      Modules.totalWin += 1;
      const WinBonus bonus = ChooseWinBonus(Modules.totalWin, Modules.bonusWin);
      if (bonus.coins > 0) {
        Modules.bonusWin = bonus.tierAfter;
        stringTitle = Replace(AllLanguages::Text("playWinXTimes"), "?", LocalDigits(bonus.title));
        bonusCoins = bonus.coins;
      }
      Modules.SaveBonusWinFirst();
    }
  }
  if (!audioEffect.empty()) Modules.PlayAudioClipFree(audioEffect, false);
}

void RunEffectViewEnemy::HideEffect() {
  object().SetActive(false);
  Show(Modules.panelHighScoreNow, true);
  tv::World& world = object().world();
  PageMainGame* page = PageMainGame::Main();
  if (page) Show(page->containUIPlay, false);
  tv::SceneObject* tpl = CurrentHeroTemplate();
  auto* hero = tpl ? tpl->Get<HeroController>() : nullptr;
  if (mesWin) {
    if (tv::SceneObject* runner = Modules.mainCharacter.get())
      if (auto* h = runner->Get<HeroController>()) h->SetStopGame();
    ShowMessageWinLose(0, stringTitle, bonusCoins);
  } else {
    ShowMessageWinLose(1, "", 0);
  }
  // The model of the previous duel is removed first, or both would stand at the same spot under
  // the parent.
  if (tv::SceneObject* old = modelResultOnline.get()) world.Destroy(old);
  modelResultOnline = {};
  // Prefers the hero's own win or lose model and falls back to the hero template; with no matching
  // hero, no model is shown.
  const tv::SceneObject* model = hero ? (mesWin ? hero->modelIdelWin.get() : hero->modelIdelLose.get()) : nullptr;
  if (!model) model = tpl;
  if (model) {
    tv::SceneObject* shown = world.Instantiate(model, Modules.parentResultOnline.get());
    shown->SetActive(true);
    // The copy is placed relative to its new parent, so any offset, turn or scale of the source is
    // dropped.
    shown->transform().SetLocalPosition({});
    shown->transform().SetLocalEulerAngles({});
    shown->transform().SetLocalScale({1, 1, 1});
    modelResultOnline = shown->ref();
  }
  if (tv::SceneObject* parent = Modules.parentResultOnline.get()) {
    for (tv::SceneObject* c : parent->children())
      if (auto* bg = c->Get<ColorBGWinLose>()) bg->SetColor(mesWin);
    parent->SetActive(true);
  }
  if (tv::SceneObject* box = Modules.resultOnlineBox.get()) {
    box->SetActive(true);
    if (auto* dialog = box->Get<MessageResultOnline>()) dialog->ShowMessageBox();
  }
  Modules.startViewOnline = false;
}

void ColorBGWinLose::SetColor(bool winStatus) {
  if (tv::Material* m = tv::Materials().Get(background)) m->SetColor(winStatus ? winBackground : loseBackground);
  if (tv::Material* m = tv::Materials().Get(glow)) m->SetColor(winStatus ? winGlow : loseGlow);
}

// The button text is set before the box opens, so it appears in the current language.
void MessageResultOnline::ShowMessageBox() {
  UpdateLanguages();
  OpenBox(object().ref());
}

void MessageResultOnline::UpdateLanguages() { SetLangText(textButOkay, "playBonusButton", LangFont::A); }

void MessageResultOnline::ButtonOkayClick() {
  Modules.PlayAudioClipFree(Modules.audioButton, false);
  GoHomeKeepingRun(object());
}

}  // namespace game
