// The runner and hoverboard screen: opening, tabs, the stage, buying and choosing, leaving. The lists
// are built in page_construct_hero_list.cpp.
#include "meta/page_construct_hero.h"

#include <cmath>
#include <cstdio>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "localisation/all_languages.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/screen_widgets.h"
#include "meta/skis_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"

namespace game {

namespace {
void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

bool Owns(const std::vector<std::string>& list, const std::string& code) {
  for (const std::string& c : list)
    if (c == code) return true;
  return false;
}

// A price as the button shows it: whole coins, or a mark that no purchase can read as a number.
std::string PriceLabel(float cost) {
  // Written as a negated test so that NaN is refused along with negative costs. The upper limit
  // keeps the rounded value inside a 32-bit int.
  if (!(cost >= 0) || cost > 2.0e9f) return "---";
  return std::to_string(tv::RoundToInt(cost));
}

void SetTextColor(const tv::ObjectRef& ref, tv::Color c) {
  if (tv::ui::Text* t = TextOf(ref)) t->color = c;
}

// The buy button's label, with its coin icon ("IconCoin" beside the label) only while it is a price.
void SetBuyLabel(const tv::ObjectRef& label, const std::string& value, tv::Color* color = nullptr) {
  SetLangString(label, value, LangFont::A);
  if (color) SetTextColor(label, *color);
  tv::SceneObject* o = label.get();
  tv::SceneObject* icon = o && o->parent() ? o->parent()->FindChild("IconCoin") : nullptr;
  if (!icon) return;
  // The icon is decided from the label text itself, by the same test a purchase uses, so the coin
  // shows just when the text reads as a price: "150" shows it, a word or "---" hides it.
  const bool price = PriceFromLabel(value) >= 0;
  icon->SetActive(price);
  if (auto* r = o->Get<tv::ui::UiRect>()) {  // a word takes the whole button, a price leaves the coin room
    r->offset.x = price ? 14.f : 0.f;
    r->size.x = price ? -72.f : -24.f;
  }
}

// While a refusal shows, the button behind its label is shaded dark so the error colour stands out.
void SetButtonDark(const tv::ObjectRef& label, bool dark) {
  tv::SceneObject* o = label.get();
  auto* button = o && o->parent() ? o->parent()->Get<tv::ui::Selectable>() : nullptr;
  // The button is looked up as the label's parent. Any colour it had before is replaced by plain
  // white when the shading ends.
  if (button) button->normalColor = dark ? tv::Color{0.22f, 0.22f, 0.22f, 1} : tv::Color{1, 1, 1, 1};
}

void PutOnStage(tv::SceneObject* o, tv::Vec3 at, tv::Vec3 scale, tv::Vec3 euler) {
  // The parent is set first, because the local scale below counts relative to it. The caller must
  // pass a non-null object.
  o->SetParent(Modules.containHeroConstruct.get(), false);
  o->transform().SetPosition(at);
  o->transform().SetLocalScale(scale);
  o->transform().SetEulerAngles(euler);
}
}  // namespace

void PageConstructHero::VisitFields(tv::FieldVisitor& visitor) {
  TV_FOR_EACH(TV_FIELD_VISIT, textKey, textCoin, textHighScore, panelBuyHero, panelBuySkis, textValueHero,
              textValueSkis, textNoteHero, textNoteSkis, contentHero, contentSkis, itemTempHero, itemTempSkis,
              pointShowHero, pointShowSkis, pointShowThumHero, pointShowThumSkis, scaleShowHero, scaleShowSkis,
              scaleShowThumHero, scaleShowThumSkis, colorError, valueScrollHero, valueScrollSkis, audioHero)
  TV_FOR_EACH(TV_FIELD_VISIT, iconHeroSale, iconSkisSale, colorOriginButBuyHero, colorOriginButBuySkis,
              valueOriginButBuyHero, valueOriginButBuySkis, heroChooseShow, codeHeroChoose, codeSkisChoose,
              indexChooseHero, indexChooseSkis, mesLoadListHero, mesLoadListSkis, runLoadListHero, runLoadListSkis,
              showErrorHero, showErrorSkis, textCharactersA, textCharactersB, textHoverboardA, textHoverboardB,
              textPlay)
}

// Returns the first template with this code, so a duplicate further down the list is never
// reached. Empty references and objects without a HeroController are skipped. The index is written
// only on a match, which is why callers start it at -1.
tv::SceneObject* FindHeroTemplate(const std::string& code, int* index) {
  for (size_t i = 0; i < Modules.listHeroUse.size(); ++i) {
    tv::SceneObject* t = Modules.listHeroUse[i].get();
    if (auto* h = t ? t->Get<HeroController>() : nullptr; h && h->idHero == code) {
      if (index) *index = static_cast<int>(i);
      return t;
    }
  }
  return nullptr;
}

// Follows the same rules as FindHeroTemplate, and the index it gives is the one SkisEntry takes.
tv::SceneObject* FindSkisTemplate(const std::string& code, int* index) {
  for (size_t i = 0; i < Modules.listSkisUse.size(); ++i) {
    tv::SceneObject* t = Modules.listSkisUse[i].get();
    if (auto* s = t ? t->Get<SkisController>() : nullptr; s && s->idSkis == code) {
      if (index) *index = static_cast<int>(i);
      return t;
    }
  }
  return nullptr;
}

// Nine digits at most keep the value at or below 999999999, which fits an int. "150" gives 150,
// while "", "-5" and "---" give -1, and callers take a negative result as "not for sale at a
// price".
int PriceFromLabel(const std::string& label) {
  // The label is what the player was shown; anything but plain digits is no price at all.
  if (label.empty() || label.size() > 9) return -1;
  for (char c : label)
    if (c < '0' || c > '9') return -1;
  return ModulesState::IntParseFast(label);
}

// An index past the end returns an untouched Entry. A template without a HeroController has tpl
// set back to null, so a non-null tpl means the other fields were filled from it.
PageConstructHero::Entry PageConstructHero::HeroEntry(size_t index) {
  Entry e;
  if (index >= Modules.listHeroUse.size()) return e;
  e.tpl = Modules.listHeroUse[index].get();
  if (auto* h = e.tpl ? e.tpl->Get<HeroController>() : nullptr) {
    e.code = h->idHero, e.iconSale = h->iconSale, e.cost = h->costHero, e.note = h->noteHero;
  } else {
    e.tpl = nullptr;
  }
  return e;
}

// The hoverboard counterpart of HeroEntry, with the same results for a bad index or a template
// lacking its controller.
PageConstructHero::Entry PageConstructHero::SkisEntry(size_t index) {
  Entry e;
  if (index >= Modules.listSkisUse.size()) return e;
  e.tpl = Modules.listSkisUse[index].get();
  if (auto* s = e.tpl ? e.tpl->Get<SkisController>() : nullptr) {
    e.code = s->idSkis, e.iconSale = s->iconSale, e.cost = s->costSkis, e.note = s->noteSkis;
  } else {
    e.tpl = nullptr;
  }
  return e;
}

// The page component sits on the holder's "MainCamera" child. Any missing link gives null, so a
// list button can try each of its ancestors in turn.
PageConstructHero* PageConstructHero::Of(const tv::SceneObject* holder) {
  tv::SceneObject* cam = holder ? holder->FindChild("MainCamera") : nullptr;
  return cam ? cam->Get<PageConstructHero>() : nullptr;
}

void PageConstructHero::CallStart() {
  ChangeAllLanguage();
  // A negative id means not registered, so calling CallStart again does not add a second listener.
  // The lambda captures this, so the listener must be removed before the page goes away; OnDestroy
  // does that.
  if (languageListener_ < 0) languageListener_ = AddLanguageListener([this] { ChangeAllLanguage(); });
  // These colours are kept so that ResetValueOrigin can put them back after a refusal has painted
  // the label in colorError.
  if (tv::ui::Text* t = TextOf(textValueHero)) colorOriginButBuyHero = t->color;
  if (tv::ui::Text* t = TextOf(textValueSkis)) colorOriginButBuySkis = t->color;
  SetNumber(textKey, Modules.totalKey);
  SetNumber(textCoin, Modules.totalCoin);
  // These are the entries being looked at, not the ones in use. The codes in Modules change only
  // in BuyOrChoose, so browsing or falling back to the first entry does not alter the player's
  // choice.
  codeHeroChoose = Modules.codeHeroUse;
  codeSkisChoose = Modules.codeSkisUse;
  // A stored choice the catalogue no longer has: look at the first entry instead of an empty stage.
  if (!FindHeroTemplate(codeHeroChoose) && !HeroEntry(0).code.empty()) codeHeroChoose = HeroEntry(0).code;
  if (!FindSkisTemplate(codeSkisChoose) && !SkisEntry(0).code.empty()) codeSkisChoose = SkisEntry(0).code;
  if (tv::SceneObject* t = textHighScore.get()) {
    if (auto* effect = t->Get<EffectUpScore>())
      effect->StartEffect(Modules.totalScore);
    else
      SetNumber(textHighScore, tv::RoundToInt(Modules.totalScore));
  }
  // The screen opens on the hoverboard tab, without the button sound.
  ButtonBuySkisClick(false);
}

void PageConstructHero::ButtonBuyHeroClick(bool playAudio) {
  if (playAudio) PlayButton();
  Show(panelBuyHero, true);
  Show(panelBuySkis, false);
  LoadListHero();
  // Builds a fresh runner, so the board, the riding pose and the hidden objects that the
  // hoverboard tab gave the former one are gone.
  LoadHeroChoose();
}

void PageConstructHero::ButtonBuySkisClick(bool playAudio) {
  if (playAudio) PlayButton();
  Show(panelBuyHero, false);
  Show(panelBuySkis, true);
  LoadListHero();
  // The runner must be loaded before the board: LoadSkisChoose puts the board on the runner held
  // in heroChooseShow and does not create one itself.
  LoadHeroChoose();
  LoadListSkis();
  LoadSkisChoose();
}

void PageConstructHero::ShowBadge(const tv::ObjectRef& icon, const std::string& sprite) {
  tv::SceneObject* o = icon.get();
  auto* image = o ? o->Get<tv::ui::Image>() : nullptr;
  if (!image) return;
  if (!sprite.empty()) {
    image->sprite = sprite;
    image->color = {1, 1, 1, 1};
  } else {
    // Without a sprite the badge is made fully transparent but stays active.
    image->color = {1, 1, 1, 0};
  }
}

void PageConstructHero::LoadHeroChoose() {
  tv::World& world = object().world();
  // The old runner goes before the new template is looked up, so an unknown code leaves the stage
  // empty, with the texts as they were.
  if (tv::SceneObject* old = heroChooseShow.get()) world.Destroy(old);
  heroChooseShow = {};
  int i = -1;
  tv::SceneObject* tpl = FindHeroTemplate(codeHeroChoose, &i);
  if (!tpl) return;
  tv::SceneObject* runner = world.Instantiate(tpl, nullptr);
  heroChooseShow = runner->ref();
  SetLayer(runner, "QRX-Hero", true);
  PutOnStage(runner, pointShowHero, scaleShowHero, {0, 180, 0});
  auto* hero = runner->Get<HeroController>();
  if (hero) {
    hero->SetupShowMenu(2);
    hero->CallAniMenu(hero->aniIdleMenu, 1, true);
  }
  const Entry e = HeroEntry(static_cast<size_t>(i));
  ShowBadge(iconHeroSale, e.iconSale);
  SetLangString(textNoteHero, AllLanguages::ItemText("heroInfoHero", e.note), LangFont::B);
  std::string label = PriceLabel(e.cost);
  // The entry in use is tested first, because BuyOrChoose also puts it in the unlocked list and it
  // would otherwise read as merely unlocked. Only an entry that is neither keeps its price as the
  // label, and that text is what a purchase later reads.
  if (codeHeroChoose == Modules.codeHeroUse)
    label = AllLanguages::Text("heroSelected");
  else if (Owns(Modules.listHeroUnlock, codeHeroChoose))
    label = AllLanguages::Text("heroUnlocked");
  // While a refusal is showing, the label is left alone and only the stored text below changes;
  // ResetValueOrigin then shows the newer text when the refusal ends.
  if (!showErrorHero) SetBuyLabel(textValueHero, label);
  valueOriginButBuyHero = label;
  // audioHero runs parallel to listHeroUse. A list shorter than the runners leaves the later ones
  // silent.
  if (static_cast<size_t>(i) < audioHero.size()) PlayAudioHero(audioHero[static_cast<size_t>(i)]);
}

// Dresses the runner already on the stage for riding. Without a runner only the badge, note and
// buy label are updated.
void PageConstructHero::LoadSkisChoose() {
  int j = -1;
  tv::SceneObject* tpl = FindSkisTemplate(codeSkisChoose, &j);
  if (!tpl) return;
  const Entry e = SkisEntry(static_cast<size_t>(j));
  if (tv::SceneObject* runner = heroChooseShow.get()) {
    PutOnStage(runner, pointShowSkis, scaleShowSkis, {20, 180, 0});
    if (auto* hero = runner->Get<HeroController>()) {
      hero->mySkis = tpl->ref();
      hero->SetupShowMenu(2);
      const std::string& ride = hero->RunClipOf(TypeAniRun::runSkis);
      // A runner with no clip of its own for riding falls back to its normal run.
      hero->CallAniMenu(ride.empty() ? hero->aniRunNormal : ride, 1, true);
      // The same runner is kept while the player goes from board to board, so the former board is
      // taken off before the next is put on.
      RemoveModelUseItem(runner, "Skis");
      if (tv::SceneObject* board = SetModelUseItem(runner, hero->codeBody, tpl, "Skis", true))
        if (tv::Component* magnet = FindComponentNamed(board, "MagnetController")) magnet->SetEnabled(false);
      // The layer is set again because the board was attached after LoadHeroChoose had set it on
      // the runner.
      SetLayer(runner, "QRX-Hero", true);
      for (const tv::ObjectRef& hide : hero->listObjectHide) Show(hide, false);
    }
  }
  ShowBadge(iconSkisSale, e.iconSale);
  SetLangString(textNoteSkis, AllLanguages::ItemText("heroInfoHoverboard", e.note), LangFont::B);
  std::string label = PriceLabel(e.cost);
  // The same order as for runners: in use, then unlocked, then price.
  if (codeSkisChoose == Modules.codeSkisUse)
    label = AllLanguages::Text("heroSelected");
  else if (Owns(Modules.listSkisUnlock, codeSkisChoose))
    label = AllLanguages::Text("heroUnlocked");
  if (!showErrorSkis) SetBuyLabel(textValueSkis, label);
  valueOriginButBuySkis = label;
}

void PageConstructHero::ButtonHeroClick(const std::string& codeHero) {
  PlayButton();
  // A tap in the list only changes what is on view. Paying and putting to use wait for the coin
  // button.
  codeHeroChoose = codeHero;
  LoadHeroChoose();
  ResetButtonListHero(codeHero);
}

void PageConstructHero::ButtonSkisClick(const std::string& codeSkis) {
  PlayButton();
  codeSkisChoose = codeSkis;
  LoadSkisChoose();
  ResetButtonListSkis(codeSkis);
}

void PageConstructHero::ButtonCoinHeroClick() { BuyOrChoose(true); }
void PageConstructHero::ButtonCoinSkisClick() { BuyOrChoose(false); }

// Serves both tabs. An entry not yet owned is paid for first, then both kinds become the one in
// use; an owned entry skips straight to that part and costs nothing.
void PageConstructHero::BuyOrChoose(bool hero) {
  if (hero ? showErrorHero : showErrorSkis) return;  // "NOT ENOUGH" is still on the button
  PlayButton();
  const std::string& code = hero ? codeHeroChoose : codeSkisChoose;
  if (!(hero ? FindHeroTemplate(code) : FindSkisTemplate(code))) return;  // nothing on the stage to buy
  std::vector<std::string>& owned = hero ? Modules.listHeroUnlock : Modules.listSkisUnlock;
  const tv::ObjectRef& label = hero ? textValueHero : textValueSkis;
  if (!Owns(owned, code)) {
    const tv::ui::Text* t = TextOf(label);
    // The price comes from the label, not from the catalogue, so the player pays the amount that
    // was shown. An unowned entry whose label is no number is refused here.
    const int price = PriceFromLabel(t ? t->text : std::string());
    if (price < 0) {
      std::fprintf(stderr, "runner screen: %s has no price on its button\n", code.c_str());
      return;
    }
    // Having exactly the price is enough: 150 coins buy an entry at 150 and leave 0.
    if (Modules.totalCoin < price) {
      ShowMessageError(hero, AllLanguages::Text("heroNotEnough"));
      return;
    }
    // With 500 coins and a label of "150", the total becomes 350, is saved and shown, and only
    // then is the code added to the owned list and that list saved.
    Modules.totalCoin -= price;
    Modules.SaveCoin();
    SetNumber(textCoin, Modules.totalCoin);
    owned.push_back(code);
    if (hero)
      Modules.SaveListHeroUnlock();
    else
      Modules.SaveListSkisUnlock();
  }
  // The label on screen and the stored one change together, so a later ResetValueOrigin cannot
  // bring the old price back.
  SetBuyLabel(label, AllLanguages::Text("heroSelected"));
  (hero ? valueOriginButBuyHero : valueOriginButBuySkis) = AllLanguages::Text("heroSelected");
  if (hero) {
    Modules.codeHeroUse = code;
    Modules.SaveBodyHero();
  } else {
    Modules.codeSkisUse = code;
    Modules.SaveSkisHero();
  }
  Modules.statusGame = StatusGame::over;  // the main screen rebuilds its runner on the way back
}

void PageConstructHero::ShowMessageErrorHero(const std::string& textError) { ShowMessageError(true, textError); }
void PageConstructHero::ShowMessageErrorSkis(const std::string& textError) { ShowMessageError(false, textError); }

// The flag holds for as long as the refusal shows: BuyOrChoose ignores further taps on that tab,
// and the load methods leave its label alone. The reset is called by name after a delay of 1, so
// the two strings must match the names of the reset methods.
void PageConstructHero::ShowMessageError(bool hero, const std::string& textError) {
  (hero ? showErrorHero : showErrorSkis) = true;
  const tv::ObjectRef& label = hero ? textValueHero : textValueSkis;
  SetBuyLabel(label, textError, &colorError);
  SetButtonDark(label, true);
  Invoke(hero ? "ResetValueOriginHero" : "ResetValueOriginSkis", 1);
}

void PageConstructHero::ResetValueOriginHero() { ResetValueOrigin(true); }
void PageConstructHero::ResetValueOriginSkis() { ResetValueOrigin(false); }

// Shows the text stored now, not the one the refusal covered. If the player picked another entry
// in the meantime, that entry's label appears.
void PageConstructHero::ResetValueOrigin(bool hero) {
  const tv::ObjectRef& label = hero ? textValueHero : textValueSkis;
  SetBuyLabel(label, hero ? valueOriginButBuyHero : valueOriginButBuySkis,
              hero ? &colorOriginButBuyHero : &colorOriginButBuySkis);
  SetButtonDark(label, false);
  (hero ? showErrorHero : showErrorSkis) = false;
}

void PageConstructHero::PlayAudioHero(const std::string& clip) {
  if (clip.empty() || Modules.volumeAction == 0) return;
  if (auto* source = object().Get<tv::AudioSource>()) {
    source->SetClip(clip);
    source->Play();
  }
}

// Turns the target on before this screen off. The comparison keeps the screen from hiding itself
// when the target is its own holder.
void PageConstructHero::LeaveTo(const tv::ObjectRef& holder) {
  Show(holder, true);
  tv::SceneObject* self = Modules.containHeroConstruct.get();
  if (self && self != holder.get()) self->SetActive(false);
}

void PageConstructHero::ButtonPlayClick() {
  PlayButton();
  // Set before the calls below, so the flag is already in place when ResetGame or CheckTapNow
  // runs.
  Modules.autoTapPlay = true;
  LeaveTo(Modules.containMainGame);
  if (PageMainGame* page = PageMainGame::Main()) {
    if (Modules.statusGame == StatusGame::over)
      page->ResetGame();
    else
      page->CheckTapNow();
  }
}

// Unlike ButtonPlayClick this leaves autoTapPlay as it is, and it resets the game only if
// statusGame is over, as it is after BuyOrChoose has put an entry to use.
void PageConstructHero::ButtonGoHomeClick() {
  PlayButton();
  LeaveTo(Modules.containMainGame);
  if (PageMainGame* page = PageMainGame::Main(); page && Modules.statusGame == StatusGame::over) page->ResetGame();
}

void PageConstructHero::ButtonRankClick() {
  PlayButton();
  LeaveTo(Modules.containAchievement);
  // CallStart is sent by name once LeaveTo has shown the holder, and only if the holder has a
  // "MainCamera" child.
  if (tv::SceneObject* holder = Modules.containAchievement.get())
    if (tv::SceneObject* cam = holder->FindChild("MainCamera")) cam->SendMessage("CallStart");
}

void PageConstructHero::ChangeAllLanguage() {
  SetLangText(textPlay, "menuPlay", LangFont::A);
  SetLangText(textCharactersA, "heroCharacters", LangFont::A);
  SetLangText(textCharactersB, "heroCharacters", LangFont::A);
  SetLangText(textHoverboardA, "heroHoverboard", LangFont::A);
  SetLangText(textHoverboardB, "heroHoverboard", LangFont::A);
  // Notes and buy labels hold text made for the chosen entry rather than one fixed key, so these
  // four calls change the font alone.
  SetLangFont(textNoteHero, LangFont::B);
  SetLangFont(textNoteSkis, LangFont::B);
  SetLangFont(textValueHero, LangFont::A);
  SetLangFont(textValueSkis, LangFont::A);
  // The shown cards and labels follow a change made while the screen is open.
  if (tv::SceneObject* holder = Modules.containHeroConstruct.get(); holder && holder->activeInHierarchy()) {
    int i = -1, j = -1;
    if (FindHeroTemplate(codeHeroChoose, &i))
      SetLangString(textNoteHero, AllLanguages::ItemText("heroInfoHero", HeroEntry(static_cast<size_t>(i)).note),
                    LangFont::B);
    if (FindSkisTemplate(codeSkisChoose, &j))
      SetLangString(textNoteSkis,
                    AllLanguages::ItemText("heroInfoHoverboard", SkisEntry(static_cast<size_t>(j)).note), LangFont::B);
  }
}

void PageConstructHero::OnFrame(float) {
  // The back key acts as the home button, with its sound and its possible game reset.
  if (tv::Input::Get().KeyPressed(tv::kKeyBack)) ButtonGoHomeClick();
}

void PageConstructHero::OnDestroy() {
  // Zero counts as a valid id here, matching the test in CallStart. Setting it back to -1 marks
  // the listener as gone.
  if (languageListener_ >= 0) RemoveLanguageListener(languageListener_);
  languageListener_ = -1;
}

}  // namespace game
