#include "mainscreen/run_record.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "world/terrain_controller.h"

namespace game {

namespace {

void Show(const SceneRef& ref, bool on) {
  if (tv::SceneObject* o = ref.get()) o->SetActive(on);
}

void SetText(const TextRef& ref, std::string_view text) {
  tv::SceneObject* o = ref.get();
  if (auto* t = o ? o->Get<tv::ui::Text>() : nullptr) t->text.assign(text);
}

void DestroyChildren(const SceneRef& ref) {
  tv::SceneObject* o = ref.get();
  if (!o) return;
  for (tv::SceneObject* c : o->children()) o->world().Destroy(c);
}

void CallOn(const SceneRef& ref, std::string_view typeName, std::string_view method) {
  if (tv::Component* c = FindComponentNamed(ref.get(), typeName)) c->CallMethod(method);
}

tv::SceneObject* MainCamera() {
  tv::SceneObject* main = Modules.containMainGame.get();
  return main ? main->Find("CamContent/MainCamera") : nullptr;
}

// A message to the main screen's object, for the screens whose controllers sit there.
void TellMainScreen(std::string_view method) {
  tv::SceneObject* cam = MainCamera();
  if (HasMethod(cam, method)) cam->SendMessage(method);
}

// The main screen goes off in two steps at a run end. What it draws on screen (its camera, its
// canvases) goes at once; the rest (the runner, the police car, and with them the track's hide), out of
// the result screens' sight, goes with the screen object the frame after. The parts switched off
// early are switched back on under the hidden screen then, so that it comes back whole.
constexpr int kMaxEarlyParts = 8;
tv::ObjectRef g_earlyParts[kMaxEarlyParts];
int g_earlyPartCount = 0;

bool DrawsOnScreen(const tv::SceneObject& part) {
  if (part.Get<tv::ui::Canvas>() || part.Get<tv::Camera>()) return true;
  for (const tv::SceneObject* c : part.children())
    if (c->Get<tv::Camera>()) return true;
  return false;
}

void FinishMainScreenHide() {
  const int n = std::exchange(g_earlyPartCount, 0);
  Show(Modules.containMainGame, false);
  for (int i = 0; i < n; ++i)
    if (tv::SceneObject* part = g_earlyParts[i].get()) part->SetActive(true);  // no hooks: the screen is off
}

void HideMainScreenSoon() {
  tv::SceneObject* main = Modules.containMainGame.get();
  tv::World* world = tv::World::Current();
  if (!main || !main->activeSelf()) return;
  if (g_earlyPartCount > 0 || !world || !world->CallLater(&FinishMainScreenHide)) {  // one at a time
    main->SetActive(false);
    return;
  }
  for (tv::SceneObject* part : main->children()) {
    if (!part->activeSelf() || !DrawsOnScreen(*part)) continue;
    if (g_earlyPartCount == kMaxEarlyParts) break;  // the rest goes with the screen next frame
    part->SetActive(false);
    g_earlyParts[g_earlyPartCount++] = part->ref();
  }
}

// Opens a result screen: its holder is shown and its controller started. A screen that is not in this
// build opens nothing: the main screen goes back to the menu after a short pause instead.
void OpenResultScreen(const SceneRef& holder) {
  tv::SceneObject* h = holder.get();
  tv::SceneObject* cam = h ? h->FindChild("MainCamera") : nullptr;
  if (cam && HasMethod(cam, "CallStart")) {
    h->SetActive(true);
    HideMainScreenSoon();
    cam->SendMessage("CallStart");
    return;
  }
  if (tv::Component* page = FindComponentNamed(MainCamera(), "PageMainGame")) page->Invoke("ResetGame", 1.5f);
}

// The run end's saves come in the frames after it, one kind a frame: the run-end frame opens the
// result screen and the next one puts the main screen away. What they save (the run's coins and best,
// set in the run-end frame, and the resume point, where the stopped track stands) does not change
// meanwhile, and a stopping game makes them first. Without a world, or with its queue full, they are
// made at once.
void SaveSoon(void (*save)(), int frames) {
  tv::World* world = tv::World::Current();
  if (!world || !world->CallLater(save, frames)) save();
}
void SaveCoin() { Modules.SaveCoin(); }
void SaveCoinAndScore() {
  Modules.SaveCoin();
  Modules.SaveScore();
}

}  // namespace

tv::Component* AdvertController() {
  tv::World* world = tv::World::Current();
  if (!world) return nullptr;
  for (tv::SceneObject* root : world->roots())
    if (tv::Component* ads = FindComponentNamed(root, "ADSController")) return ads;
  return nullptr;
}

int RebornCost(int timeSaveMe) {
  // 1, 2, 4, 8 ...; past 2^30 the price cannot be paid anyway, so it stops growing instead of wrapping.
  return 1 << std::clamp(timeSaveMe, 0, 30);
}

int SensitivityOffset(int valueSensitivity) {
  return tv::RoundToInt((50.f - static_cast<float>(valueSensitivity)) / 10.f * 2.f);
}

void ModulesResetGame() {
  ModulesState& m = Modules;
  m.statusGame = StatusGame::menu;
  m.startBonusRoad = false;
  m.speedGame = 0.78f;
  m.speedAddMoreUse = 1;
  m.timePlayer = 0;
  m.coinPlayer = 0;
  m.scorePlayer = 0;
  m.xPointPlayer = 1;
  m.numberXpoint = 1;
  m.useSkis = m.usePower = m.useMagnet = m.useRocket = false;
  m.useJumper = m.useXPoint = m.useCable = m.useBonus = false;
  m.allowUseHoverbike = true;
  m.distanceEnemy = 1;
  m.timeSaveMe = 0;
  m.totalMysteryBox = 0;
  m.pitchCoin = 0.95f;
  m.oldTime = 0;
  m.showScorePlay = false;
  m.runGameOverEffect = false;
  m.getPointFirst = false;
  m.practiceRun = false;
  // Each run parses the taken mission and challenge again, so no progress carries over.
  TellMainScreen("ResetMissions");
  TellMainScreen("ResetChallenge");
  Show(m.panelCrackGlass, false);
  CallOn(m.listResources, "LoadListEnemy", "CallStart");
  for (const SceneRef* panel : {&m.panelHighScoreNow, &m.panelViewEnemy, &m.panelBonus, &m.panelBGEffectBonus,
                                &m.panelTextEffectBonus, &m.panelTextEffectWinLose, &m.parentResultOnline})
    Show(*panel, false);
  if (m.gameGuide == "YES") {
    m.stepGuide = 0;
    if (tv::SceneObject* guide = m.panelGameGuide.get()) {
      for (tv::SceneObject* c : guide->children()) c->SetActive(true);
      SetText(guide->FindChild("TextGuide"), "Swipe left");
      if (tv::SceneObject* arrow = guide->FindChild("ArrowGuide")) {
        arrow->transform().SetLocalEulerAngles({});
        if (auto* image = arrow->Get<tv::ui::Image>()) image->sprite = "arrow_left";  // the first step's way
      }
      if (tv::SceneObject* icon = guide->FindChild("IconItemBuy"))
        if (auto* image = icon->Get<tv::ui::Graphic>()) image->SetEnabled(false);
    }
  }
  DestroyChildren(m.containButtonBuy);
  DestroyChildren(m.containMesItems);
  SetText(m.textXPointPlay, "x" + std::to_string(m.xPointPlayer));
  CallOn(m.poolOthers, "HighItemsController", "ResetAllItems");
  m.startViewOnline = false;
}

void RebornGame() {
  ModulesState& m = Modules;
  m.statusGame = StatusGame::play;
  m.speedAddMoreUse = 1;
  m.useSkis = m.usePower = m.useMagnet = m.useRocket = false;
  m.useJumper = m.useXPoint = m.useCable = m.useBonus = false;
  m.distanceEnemy = 2;
  m.timeSaveMe += 1;
  Show(m.panelCrackGlass, false);
  m.runGameOverEffect = false;
  m.getPointFirst = false;
}

void CheckShowAds() {
  // Shows the interstitial the run reset asked for, if it has arrived; with no controller, nothing.
  if (tv::Component* ads = AdvertController()) ads->CallMethod("ShowInterstitial");
}

const SceneRef* ResultScreenFor(const ModulesState& m) {
  if (m.PracticeRun()) return nullptr;
  if (m.scorePlayer > m.totalScore) return &m.containHighScore;  // equal is not a new best
  return m.totalMysteryBox >= 1 ? &m.containOpenBox : &m.containAchievement;
}

void PrepareResultScreen() {
  const SceneRef* holder = ResultScreenFor(Modules);
  tv::SceneObject* h = holder ? holder->get() : nullptr;
  tv::World* world = tv::World::Current();
  auto* ui = world ? world->GetSystem<tv::ui::UiSystem>() : nullptr;
  if (h && ui && !h->activeInHierarchy()) ui->LayOutHidden(*h);
}

void HandleGameOver() {
  ModulesState& m = Modules;
  CheckShowAds();
  SaveSoon(&UpdateIndexRunTerrain, 3);
  if (m.PracticeRun()) {  // no coins, no best, no boxes, and no result screen to post a score from
    OpenResultScreen(SceneRef{});
    return;
  }
  const SceneRef& screen = *ResultScreenFor(m);
  m.showScorePlay = true;
  m.totalCoin += m.coinPlayer;
  const bool best = &screen == &m.containHighScore;
  if (best) m.totalScore = m.scorePlayer;
  SaveSoon(best ? &SaveCoinAndScore : &SaveCoin, 2);
  if (&screen == &m.containOpenBox) m.nextPageOpenBox = "ShowAchievement";
  OpenResultScreen(screen);
}

void GoHomeKeepingRun(tv::SceneObject& dialog) {
  ModulesState& m = Modules;
  CheckShowAds();
  UpdateIndexRunTerrain();
  if (!m.PracticeRun()) {  // a practice run keeps neither its score nor its coins
    if (m.scorePlayer > m.totalScore) {
      m.totalScore = m.scorePlayer;
      m.SaveScore();
    }
    m.totalCoin += m.coinPlayer;
    m.SaveCoin();
  }
  dialog.SetActive(false);
  m.autoTapPlay = false;
  if (PageMainGame* page = PageMainGame::Main()) page->ResetGame();
}

void ShowBonusFirst() {
  ModulesState& m = Modules;
  m.totalCoin += 5000;
  m.SaveCoin();
  if (std::find(m.listSkisUnlock.begin(), m.listSkisUnlock.end(), m.codeSkisReward) == m.listSkisUnlock.end()) {
    m.listSkisUnlock.push_back(m.codeSkisReward);
    m.SaveListSkisUnlock();
  }
  m.bonusFirst = 1;
  m.SaveBonusWinFirst();
  if (tv::SceneObject* box = m.bonusFirstBox.get()) {
    box->SetActive(true);
    if (auto* a = box->Get<tv::Animator>()) a->SetTrigger("TriOpen");
  }
}

void SetAllowHoverbike(bool valueSet) {
  ModulesState& m = Modules;
  if (m.allowUseHoverbike == valueSet) return;
  m.allowUseHoverbike = valueSet;
  tv::SceneObject* contain = m.containButtonBuy.get();
  if (!contain) return;
  for (tv::SceneObject* button : contain->children()) {
    tv::Component* buy = FindComponentNamed(button, "ButtonItemBuy");
    tv::FieldRef code;
    if (!buy || !ReadFieldNamed(*buy, "codeItem", &code) || code.kind != tv::FieldKind::String) continue;
    if (*static_cast<std::string*>(code.ptr) != "headStart") continue;
    tv::SceneObject* lock = button->FindChild("IconLock");
    if (!lock) continue;
    if (auto* image = lock->Get<tv::ui::Graphic>()) image->SetEnabled(!valueSet);
    for (tv::SceneObject* c : lock->children()) c->SetActive(!valueSet);
  }
}

}  // namespace game
