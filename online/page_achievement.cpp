/*
 * Runs the leaderboards screen from opening to leaving. CallStart fills the counters, places the
 * runner, arms the double-coins offer and starts posting the best score; PostScoreWorld then polls
 * statusPost and, once it is set, requests three boards, whose answers all end in BuildBoard.
 * Modules.showScorePlay decides between the figures of the last run and the totals, and CallStart
 * clears it, so it counts for one opening. The offer button's interactable flag doubles as the
 * record that the reward is still open. Hiding the screen cancels its timed calls, so each showing
 * needs a fresh CallStart.
 */
#include "online/page_achievement.h"

#include "core/boot_components.h"
#include "core/component_lookup.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "localisation/all_languages.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "online/web_service.h"
#include "platform/input/input.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"
#include "services/ads_controller.h"

namespace game {
namespace {

void PlayButton() { Modules.PlayAudioClipFree(Modules.audioButton, false); }

// Without an EffectUpScore on the object the rounded number is written straight away, so a counter
// works with or without the animation.
void CountUp(const tv::ObjectRef& ref, float value) {
  tv::SceneObject* o = ref.get();
  if (!o) return;
  if (auto* effect = o->Get<EffectUpScore>())
    effect->StartEffect(value);
  else
    SetNumber(ref, tv::RoundToInt(value));
}

// Looks at direct children only and takes the first one that has a Text; deeper labels are not
// found.
tv::ui::Text* FirstChildText(tv::SceneObject* o) {
  if (!o) return nullptr;
  for (tv::SceneObject* c : o->children())
    if (auto* t = c->Get<tv::ui::Text>()) return t;
  return nullptr;
}

// Returns the template itself, not a copy, so callers must instantiate it before changing
// anything. An unknown code gives null, and CallStart then shows no runner.
tv::SceneObject* HeroTemplate(const std::string& code) {
  for (const tv::ObjectRef& ref : Modules.listHeroUse) {
    tv::SceneObject* t = ref.get();
    if (auto* h = t ? t->Get<HeroController>() : nullptr; h && h->idHero == code) return t;
  }
  return nullptr;
}

// Opens another screen's holder; its controller, when it has one, refreshes itself.
void OpenHolder(const tv::ObjectRef& holder) {
  tv::SceneObject* h = holder.get();
  if (!h) return;
  h->SetActive(true);
  // The message goes out only after the holder is active, and only if the camera object has such a
  // method; other screens are just shown.
  if (tv::SceneObject* cam = h->FindChild("MainCamera"); cam && HasMethod(cam, "CallStart")) cam->SendMessage("CallStart");
}

}  // namespace

// A field is visited only if it is named here, so a new public field needs an entry. Run-time
// state such as the built lists, the shown runner and the listener id is left out.
void PageAchievement::VisitFields(tv::FieldVisitor& visitor) {
  TV_FOR_EACH(TV_FIELD_VISIT, textKey, textCoin, textHighScore, textHighCoin, pointShowHero, scaleShowHero, fbAvatar,
              fbName, fbScore, fbIndex, doubleCoin, listTempFriend, listTempCountry, listTempWorld,
              listTempMultiplayer, parentListFriend, parentListCountry, parentListWorld, parentListMultiplayer)
  TV_FOR_EACH(TV_FIELD_VISIT, panelFBLogin, panelLoadingA, panelLoadingB, panelLoadingC, panelLoadingD,
              pointListFriend, pointListCountry, pointListWorld, pointListMultiplayer, colorBlinkCoinA,
              colorBlinkCoinB, colorBlinkTextA, colorBlinkTextB, colorOwnRow, statusPost, tabButtons, colorTabOn,
              colorTabOff)
  TV_FOR_EACH(TV_FIELD_VISIT, textPlay, textScore, textDoubleCoin, textNoName, textTopFriendA, textTopFriendB,
              textTopFriendC, textTopCountryA, textTopCountryB, textTopCountryC, textTopWorldA, textTopWorldB,
              textTopWorldC, textTopMultiplayerA, textTopMultiplayerB, textTopMultiplayerC)
  TV_FOR_EACH(TV_FIELD_VISIT, textLoginFB, textNoteBonus, textLoadingA, textLoadingB, textLoadingC, textLoadingD)
}

// Accepts a null holder, and gives null too when the holder has no MainCamera or the camera does
// not carry this component.
PageAchievement* PageAchievement::Of(const tv::SceneObject* holder) {
  tv::SceneObject* cam = holder ? holder->FindChild("MainCamera") : nullptr;
  return cam ? cam->Get<PageAchievement>() : nullptr;
}

void PageAchievement::CallStart() {
  openedFrame_ = tv::Time::frameCount();
  ChangeAllLanguage();
  // Registered on the first opening only; later openings find an id of 0 or more and do not add a
  // second listener.
  if (languageListener_ < 0) languageListener_ = AddLanguageListener([this] { ChangeAllLanguage(); });
  // BlinkDoubleCoin re-invokes itself, so a chain left from an earlier opening has to end here or
  // two would toggle the colours against each other.
  CancelInvoke("BlinkDoubleCoin");

  const bool afterRun = Modules.showScorePlay;
  const float coins = afterRun ? static_cast<float>(Modules.coinPlayer) : static_cast<float>(Modules.totalCoin);
  const float score = afterRun ? Modules.scorePlayer : Modules.totalScore;
  tv::SceneObject* button = doubleCoin.get();
  auto* selectable = button ? button->Get<tv::ui::Selectable>() : nullptr;
  // Doubling nothing is no offer: a run without coins leaves the button off.
  const bool offer = afterRun && Modules.coinPlayer > 0;
  if (selectable) selectable->interactable = offer;
  // The resting colours must be set before the first blink, because BlinkDoubleCoin reads the
  // current colour to pick the next one.
  SetDoubleCoinColors(false);
  if (offer) BlinkDoubleCoin();

  SetNumber(textKey, Modules.totalKey);
  SetNumber(textCoin, Modules.totalCoin);
  CountUp(textHighScore, score);
  CountUp(textHighCoin, coins);
  SetNumber(fbScore, tv::RoundToInt(Modules.totalScore));

  // The runner: stunned after a run, in its menu pose otherwise.
  tv::World& world = object().world();
  // The runner from the last opening is still there, since hiding does not remove it; without this
  // a second one would stand in the same place.
  if (tv::SceneObject* old = mainCharacter_.get()) world.Destroy(old);
  mainCharacter_ = {};
  if (tv::SceneObject* tpl = HeroTemplate(Modules.codeHeroUse)) {
    auto* hero = tpl->Get<HeroController>();
    // After a run the stunned model is preferred, and a hero without one falls back to its normal
    // template.
    const tv::SceneObject* model = afterRun && hero ? hero->modelIdelStun.get() : tpl;
    if (!model) model = tpl;
    tv::SceneObject* shown = world.Instantiate(model, Modules.containAchievement.get());
    shown->SetActive(true);
    shown->transform().SetLocalPosition(pointShowHero);  // on the screen's own stage
    shown->transform().SetLocalScale(scaleShowHero);
    shown->transform().SetEulerAngles({0, 180, 0});
    SetLayer(shown, "QRX-Hero", true);
    mainCharacter_ = shown->ref();
    // The menu animation is needed whenever the template itself is shown. That includes the
    // fallback after a run, which then plays aniOhNoMenu in place of aniIdleMenu.
    if (!afterRun || model == tpl) {
      if (auto* h = shown->Get<HeroController>()) {
        h->SetupShowMenu(2);
        h->CallAniMenu(afterRun ? h->aniOhNoMenu : h->aniIdleMenu, 1, true);
      }
    }
  }
  // Cleared only now because everything above works from the run's figures; the next opening
  // without a new run shows the totals.
  Modules.showScorePlay = false;

  // Dots appear only for boards that were never built. A board built earlier stays readable while
  // its new answer is on the way.
  StartWaiting(panelLoadingB, !world_.built());
  StartWaiting(panelLoadingC, !country_.built());
  StartWaiting(panelLoadingD, !multiplayer_.built());
  Show(panelLoadingA, false);
  ShowTab(1, false);

  // The post gets statusPost, the same flag PostScoreWorld waits on, so the reads below depend on
  // this task.
  if (object().activeInHierarchy()) StartTask(PostScoreTask(tv::net::HttpClient::Main(), Env().deviceUniqueIdentifier, statusPost));
  Invoke("PostScoreWorld", 0);
}

void PageAchievement::StartWaiting(const tv::ObjectRef& panel, bool on) {
  Show(panel, on);
  if (!on) return;
  if (tv::SceneObject* p = panel.get())
    if (auto* dots = p->Get<TextLoading>()) dots->CallStart();
}

// Checks once a second until statusPost is true: if it turns true 2.5 seconds after opening, the
// checks at about 0, 1 and 2 seconds re-arm and the one at 3 starts the reads.
void PageAchievement::PostScoreWorld() {
  if (!statusPost) {
    Invoke("PostScoreWorld", 1);
    return;
  }
  if (!object().activeInHierarchy()) return;
  GetScoreCountry();
  GetScore();
  GetDataMultiplayer();
}

void PageAchievement::GetScoreCountry() { ReadBoard(Board::country); }
void PageAchievement::GetScore() { ReadBoard(Board::world); }
void PageAchievement::GetDataMultiplayer() { ReadBoard(Board::multiplayer); }

// Picks the address and form for one board and sends the request; only the country board needs a
// value from the profile. The callback holds a plain this, so the request must not outlive the
// component.
void PageAchievement::ReadBoard(Board which) {
  std::string url;
  tv::protocol::Form form;
  switch (which) {
    case Board::country:
      url = Modules.linkGetCountry;
      form = tv::protocol::CountryBoardForm(tv::protocol::OrNull(SaveLoadData::LoadData("CodeCountry", true)));
      break;
    case Board::world:
      url = Modules.linkGet;
      form = tv::protocol::WorldBoardForm();
      break;
    case Board::multiplayer:
      url = Modules.linkGetDataMultiplayer;
      form = tv::protocol::MultiplayerBoardForm();
      break;
  }
  StartTask(RequestTask(tv::net::HttpClient::Main(), url, std::move(form), Modules.requestTime, Modules.maxTime,
                        [this, which](const std::string& body) { BuildBoard(which, body); }));
}

// Turns one answer into one list. The board picks its list, row template, parent, start point and
// waiting panel together, so a new board needs a branch in each of these choices.
void PageAchievement::BuildBoard(Board which, const std::string& body) {
  BoardList& list = which == Board::country ? country_ : which == Board::world ? world_ : multiplayer_;
  const tv::ObjectRef& tpl =
      which == Board::country ? listTempCountry : which == Board::world ? listTempWorld : listTempMultiplayer;
  const tv::ObjectRef& parent =
      which == Board::country ? parentListCountry : which == Board::world ? parentListWorld : parentListMultiplayer;
  const tv::Vec3 point =
      which == Board::country ? pointListCountry : which == Board::world ? pointListWorld : pointListMultiplayer;
  const tv::ObjectRef& waiting =
      which == Board::country ? panelLoadingC : which == Board::world ? panelLoadingB : panelLoadingD;
  const tv::protocol::BoardParse board = tv::protocol::ParseBoard(body);
  // Only an answer that is empty and not marked broken counts as no data; a broken one goes on to
  // Build, even with no rows.
  if (board.rows.empty() && !board.broken) {
    // No data: the dots go on (the multiplayer board leaves everything as it is).
    if (which != Board::multiplayer && !list.built()) StartWaiting(waiting, true);
    return;
  }
  BoardOwnRow own;
  own.name = Modules.fbName;
  // The score is rounded and kept as text because rows are matched by comparing strings: 1234.6
  // becomes "1235" and matches only a row with exactly that text.
  own.score = std::to_string(tv::RoundToInt(Modules.totalScore));
  own.color = colorOwnRow;
  // When Build reports false the waiting panel is left as it was, and neither the rank nor the
  // pictures are touched.
  if (!list.Build(object().world(), tpl, board, parent, point, Modules.colorListLine, own)) return;
  Show(waiting, false);
  // The player's rank in the country, when the board holds the player's own row.
  if (which == Board::country) {
    // Both name and score must match, and the first such row wins. With no match fbIndex keeps its
    // earlier content.
    for (const tv::protocol::BoardRow& r : board.rows)
      if (r.name == own.name && r.score == own.score) {
        SetNumber(fbIndex, r.number);
        break;
      }
  }
  if (!object().activeInHierarchy()) return;
  // One task per row, so the pictures arrive independently; the row's index tells LoadPicture
  // where its picture belongs.
  for (const BoardList::Row& row : list.rows)
    StartTask(list.LoadPicture(tv::net::HttpClient::Main(), row.index, row.avatar));
}

// The tab number indexes both the list parents and tabButtons, so the two orders must agree.
// ShowTab(1, false) shows the country list, hides the other three, and gives tabButtons[1]
// colorTabOn without a sound.
void PageAchievement::ShowTab(int tab, bool sound) {
  if (sound) PlayButton();
  const tv::ObjectRef* areas[] = {&parentListFriend, &parentListCountry, &parentListWorld, &parentListMultiplayer};
  for (int k = 0; k < 4; ++k) Show(*areas[k], k == tab);
  for (size_t k = 0; k < tabButtons.size(); ++k) {
    tv::SceneObject* b = tabButtons[k].get();
    if (auto* image = b ? b->Get<tv::ui::Image>() : nullptr)
      image->color = static_cast<int>(k) == tab ? colorTabOn : colorTabOff;
  }
}

void PageAchievement::ButtonLoginFacebook() { PlayButton(); }
void PageAchievement::ButtonTopFacebookClick() { ShowTab(0, true); }
void PageAchievement::ButtonTopCountryClick() { ShowTab(1, true); }
void PageAchievement::ButtonTopWorldClick() { ShowTab(2, true); }
void PageAchievement::ButtonTopMultiplayerClick() { ShowTab(3, true); }

// True selects the B colours and false the A colours, for the button's image and its label
// together.
void PageAchievement::SetDoubleCoinColors(bool b) {
  tv::SceneObject* button = doubleCoin.get();
  if (!button) return;
  if (auto* image = button->Get<tv::ui::Image>()) image->color = b ? colorBlinkCoinB : colorBlinkCoinA;
  if (tv::ui::Text* text = FirstChildText(button)) text->color = b ? colorBlinkTextB : colorBlinkTextA;
}

// The image's colour is the only blink state: A turns to B, and anything else turns back to A. The
// call repeats every half second until CancelInvoke stops it.
void PageAchievement::BlinkDoubleCoin() {
  tv::SceneObject* button = doubleCoin.get();
  auto* image = button ? button->Get<tv::ui::Image>() : nullptr;
  SetDoubleCoinColors(image && image->color == colorBlinkCoinA);
  Invoke("BlinkDoubleCoin", 0.5f);
}

void PageAchievement::DoubleCoins() {
  tv::SceneObject* button = doubleCoin.get();
  if (auto* s = button ? button->Get<tv::ui::Selectable>() : nullptr; s && !s->interactable) return;
  PlayButton();
  Modules.itemBonusViewAds = "DoubleCoins";
  ADSController* ads = ADSController::Instance;
  if (!ads) return;
  // The video may answer after the page is gone, so the callback keeps a Ref and checks it instead
  // of capturing this.
  tv::Ref<PageAchievement> self(this);
  ads->RequestRewardBasedVideo(true, [self](bool earned) {
    if (PageAchievement* page = self.get()) page->CallReward(earned);
  });
}

// Pays only for an earned video, while the page is active and the offer is still open. With
// totalCoin 500 and coinPlayer 40, the total becomes 540 and the run counter climbs to 80.
void PageAchievement::CallReward(bool obj) {
  if (!obj || !object().activeInHierarchy()) return;
  tv::SceneObject* button = doubleCoin.get();
  auto* selectable = button ? button->Get<tv::ui::Selectable>() : nullptr;
  if (selectable && !selectable->interactable) return;  // one double per run
  Modules.totalCoin += Modules.coinPlayer;
  Modules.SaveCoin();  // the paid coins are the player's at once, whatever happens next
  SetNumber(textCoin, Modules.totalCoin);
  CountUp(textHighCoin, 2.f * static_cast<float>(Modules.coinPlayer));
  CancelInvoke("BlinkDoubleCoin");
  // The blink may have stopped on the B colours, so the button is put back to its resting look.
  SetDoubleCoinColors(false);
  // Closes the offer: both DoubleCoins and a second reward callback stop at this flag.
  if (selectable) selectable->interactable = false;
}

void PageAchievement::LeaveForMenu() {
  Show(Modules.containMainGame, true);
  tv::SceneObject* self = Modules.containAchievement.get();
  if (self) self->SetActive(false);
}

void PageAchievement::ButtonPlayClick() {
  Modules.PlayAudioClipFree(Modules.audioTapPlay, false);
  // Set before LeaveForMenu so that the flag already stands when the main screen becomes active.
  Modules.autoTapPlay = true;
  LeaveForMenu();
  if (PageMainGame* page = PageMainGame::Main()) {
    // A finished run has to be reset before another can begin; in any other state the tap check is
    // enough.
    if (Modules.statusGame == StatusGame::over)
      page->ResetGame();
    else
      page->CheckTapNow();
  }
}

void PageAchievement::ButtonGoHomeClick() {
  CheckShowAds();
  PlayButton();
  LeaveForMenu();
  if (tv::SceneObject* runner = Modules.mainCharacter.get())
    if (auto* hero = runner->Get<HeroController>()) hero->CallAniMenu(hero->aniActionMenu, 1, true);
  if (PageMainGame* page = PageMainGame::Main(); page && Modules.statusGame == StatusGame::over) page->ResetGame();
}

void PageAchievement::ButtonShopClick() {
  PlayButton();
  tv::SceneObject* self = Modules.containAchievement.get();
  OpenHolder(Modules.containShopItem);
  // The comparison keeps the shop visible should both references point to the same holder.
  if (self && self != Modules.containShopItem.get()) self->SetActive(false);
}

void PageAchievement::ChangeAllLanguage() {
  SetLangText(textPlay, "menuPlay", LangFont::A);
  SetLangText(textScore, "topScore", LangFont::A);
  SetLangText(textDoubleCoin, "topDoubleCoin", LangFont::A);
  SetLangText(textNoName, "topNoName", LangFont::A);
  for (const tv::ObjectRef* t : {&textTopFriendA, &textTopFriendB, &textTopFriendC})
    SetLangText(*t, "topTopFriend", LangFont::A);
  for (const tv::ObjectRef* t : {&textTopCountryA, &textTopCountryB, &textTopCountryC})
    SetLangText(*t, "topTopCountry", LangFont::A);
  for (const tv::ObjectRef* t : {&textTopWorldA, &textTopWorldB, &textTopWorldC}) SetLangText(*t, "topTopWorld", LangFont::A);
  for (const tv::ObjectRef* t : {&textTopMultiplayerA, &textTopMultiplayerB, &textTopMultiplayerC})
    SetLangText(*t, "topTopMultiplayer", LangFont::A);
  const tv::ObjectRef* loading[] = {&textLoadingA, &textLoadingB, &textLoadingC, &textLoadingD};
  const tv::ObjectRef* panels[] = {&panelLoadingA, &panelLoadingB, &panelLoadingC, &panelLoadingD};
  for (int k = 0; k < 4; ++k) {
    SetLangText(*loading[k], "topLoading", LangFont::A);
    // TextLoading keeps its own originText, so changing the label alone would leave that copy in
    // the old language.
    if (tv::SceneObject* p = panels[k]->get())
      if (auto* dots = p->Get<TextLoading>()) dots->originText = AllLanguages::Text("topLoading");
  }
  SetLangText(textLoginFB, "topLoginFacebook", LangFont::A);
  SetLangString(textNoteBonus,
                AllLanguages::Text("topNoteGetStart") + " " + LocalDigits("10000") + " " + AllLanguages::Text("topNoteGetEnd"),
                LangFont::A);
}

void PageAchievement::OnFrame(float) {
  // A back press in the very frame of opening is ignored, so the key press that led here cannot
  // also close the screen.
  if (tv::Time::frameCount() != openedFrame_ && tv::Input::Get().KeyPressed(tv::kKeyBack)) ButtonGoHomeClick();
}

void PageAchievement::OnDisable() {
  // Without a name this drops every pending call, both the blink and the post re-check; CallStart
  // arms them again.
  CancelInvoke();
  // The runner waits for the next opening; a hidden screen shows nothing.
}

void PageAchievement::OnDestroy() {
  // The listener captured this, so it must be removed before the page is gone, or a language
  // change would call into a dead object.
  if (languageListener_ >= 0) RemoveLanguageListener(languageListener_);
  languageListener_ = -1;
}

}  // namespace game
