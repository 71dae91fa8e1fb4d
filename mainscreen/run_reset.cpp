// The screen half of the run reset, the menu characters and the menu's animated counters.
#include <cstdio>
#include <string>

#include "core/modules.h"
#include "core/profile_env.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/anim/animator.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "world/terrain_controller.h"

namespace game {

namespace {
void Show(const tv::ObjectRef& ref, bool on) {
  if (tv::SceneObject* o = ref.get()) o->SetActive(on);
}

void SetText(const tv::ObjectRef& ref, std::string_view text) {
  tv::SceneObject* o = ref.get();
  if (auto* t = o ? o->Get<tv::ui::Text>() : nullptr) t->text.assign(text);
}

void CallOn(tv::SceneObject* o, std::string_view typeName, std::string_view method) {
  if (tv::Component* c = FindComponentNamed(o, typeName)) c->CallMethod(method);
}

// The runner template for a code: the loaded list first, else the template file of that code.
tv::SceneObject* HeroTemplate(tv::World& world, const std::string& code) {
  for (const SceneRef& ref : Modules.listHeroUse) {
    tv::SceneObject* t = ref.get();
    if (auto* h = t ? t->Get<HeroController>() : nullptr; h && h->idHero == code) return t;
  }
  if (tv::SceneObject* t = world.Template("Hero" + code)) return t;
  // A stored runner the game no longer has: the first of the catalogue runs instead (the profile keeps
  // its code until the player chooses again).
  return Modules.listHeroUse.empty() ? nullptr : Modules.listHeroUse.front().get();
}
// The board template for a code: the catalogue entry of that code (its SkisController), else one whose
// name carries the code, else the first board, so a stored board the game no longer has still rides.
tv::SceneObject* SkisTemplate(const std::string& code) {
  for (const SceneRef& ref : Modules.listSkisUse) {
    tv::SceneObject* t = ref.get();
    tv::Component* entry = t ? FindComponentNamed(t, "SkisController") : nullptr;
    tv::FieldRef id;
    if (entry && ReadFieldNamed(*entry, "idSkis", &id) && id.kind == tv::FieldKind::String &&
        *static_cast<const std::string*>(id.ptr) == code)
      return t;
  }
  for (const SceneRef& ref : Modules.listSkisUse)
    if (tv::SceneObject* t = ref.get(); t && t->name.find(code) != std::string::npos) return t;
  return Modules.listSkisUse.empty() ? nullptr : Modules.listSkisUse.front().get();
}
}  // namespace

void PageMainGame::ResetGame() {
  if (onRunReset) onRunReset();
  // A run plays out the same whatever the menu or the runs before it left in the physics.
  if (tv::World* world = tv::World::Current()) tv::PhysicsWorld::Of(*world).ForgetHistory();
  CancelInvoke("ResetGame");
  // By name, without arguments: load an interstitial for the end of the run, not shown on arrival.
  if (tv::Component* ads = AdvertController()) ads->CallMethod("RequestInterstitial");
  CallOn(Modules.parSpeedFly.get(), "ParticleSystem", "Stop");
  Show(rateBox, false);
  // The last run's end offers (the continue, the keys it lacked) do not outlive it: left open they
  // would hold the new menu's tap to play.
  Show(Modules.mesSaveMeBox, false);
  Show(Modules.mesNotEnoughKey, false);
  Show(containUIMenu, true);
  Show(containUIPlay, false);
  SetText(Modules.textCoinPlay, "0");
  Modules.PlayAudioClipLoop(Modules.audioBackgrond, object().ref());
  if (auto* animator = object().Get<tv::Animator>()) {
    animator->SetTrigger("TriReset");
    animator->SetEnabled(true);
  }
  Show(Modules.containMainGame, true);
  for (const SceneRef* holder : {&Modules.containHeroConstruct, &Modules.containAchievement,
                                 &Modules.containShopItem, &Modules.containHighScore, &Modules.containOpenBox})
    Show(*holder, false);
  // The menu's mission and challenge boxes refresh their offers (no language pass: nothing changed it).
  CallOn(&object(), "MissionsController", "StartShowMessage");
  CallOn(&object(), "ChallengeController", "StartShowMessage");
  SetText(textTotalSkis, std::to_string(Modules.totalSkis));
  SetText(textTotalKeys, std::to_string(Modules.totalKey));
  ModulesResetGame();
  if (auto* terrain = object().Get<TerrainController>()) terrain->ResetTerrain();
  if (auto* cam = object().Get<CameraController>()) cam->CallStart();
  // The balloon's fog goes back to normal and stays still until the next flight switches it on.
  if (tv::Component* fog = FindComponentNamed(&object(), "ChangeHeightFog")) {
    fog->CallMethod("ResetValue");
    fog->SetEnabled(false);
  }
  mesAniStart = false;
  CreateCharacters();
  CheckTapNow();
}

void PageMainGame::CheckTapNow() {
  if (Modules.autoTapPlay) {
    Modules.autoTapPlay = false;
    ClickPlayGame(false);
  } else if (Modules.totalUseGame >= 3 && Modules.clickRate == 0 && HasMethod(&object(), "ShowRateBox")) {
    Invoke("ShowRateBox", 1);
  }
}

void PageMainGame::ShowRateBox() {
  if (Modules.statusGame != StatusGame::menu) return;
  tv::SceneObject* main = Modules.containMainGame.get();
  tv::SceneObject* menu = containUIMenu.get();
  if (!main || !main->activeInHierarchy() || !menu || !menu->activeInHierarchy()) return;
  if (!CheckNoMessageShow()) return;
  object().SendMessage("OpenRateBox");
}

void PageMainGame::CreateCharacters() {
  tv::World& world = object().world();
  const float h = Modules.pointHeroTerrain;
  if (tv::SceneObject* cam = parentCam.get()) cam->transform().SetPosition({0, h, 0});
  tv::SceneObject* parent = Modules.containMainGame.get();

  if (tv::SceneObject* old = Modules.mainCharacter.get()) world.Destroy(old);
  Modules.mainCharacter = {};
  if (tv::SceneObject* tpl = HeroTemplate(world, Modules.codeHeroUse)) {
    tv::SceneObject* runner = world.Instantiate(tpl, parent);
    Modules.mainCharacter = runner;
    runner->transform().SetPosition({0, h + 0.3f, 0});
    if (auto* hc = runner->Get<HeroController>()) {
      hc->CallAniMenu(hc->aniActionMenu, 1, true);
      if (tv::SceneObject* skis = SkisTemplate(Modules.codeSkisUse)) hc->mySkis = skis;
    }
  } else {
    std::fprintf(stderr, "main screen: no runner template for code %s\n", Modules.codeHeroUse.c_str());
  }

  if (tv::SceneObject* old = createEnemyLeft.get()) world.Destroy(old);
  createEnemyLeft = {};
  if (tv::SceneObject* tpl = enemyLeft.get()) {
    tv::SceneObject* police = world.Instantiate(tpl, parent);
    createEnemyLeft = police;
    police->transform().SetPosition({pointStartEnemyLeft.x, pointStartEnemyLeft.y + h, pointStartEnemyLeft.z});
    police->transform().SetRotation(tv::Quat::Identity());
    if (auto* e = police->Get<EnemyController>()) e->CallAniMenu(e->aniIdleStart, 1);
  }
}

// A change of a total floats up as "+n" over its counter (a spent key as "+-1"), and the counter
// follows a moment later.
void PageMainGame::EffectAddSkisKeys() {
  if (Modules.statusGame != StatusGame::menu) return;
  if (Modules.totalSkis != oldValueSkis_) {
    ShowPanelEffectAddPoint(Modules.totalSkis - oldValueSkis_, {}, parentSkis, 0.3f);
    Invoke("UpdateNewTotalSkis", 0.3f);
    oldValueSkis_ = Modules.totalSkis;
  }
  if (Modules.totalKey != oldValueKeys_) {
    ShowPanelEffectAddPoint(Modules.totalKey - oldValueKeys_, {}, parentKey, 0.3f);
    Invoke("UpdateNewTotalKey", 0.3f);
    oldValueKeys_ = Modules.totalKey;
  }
}

void PageMainGame::UpdateNewTotalSkis() { SetText(textSkis, std::to_string(Modules.totalSkis)); }
void PageMainGame::UpdateNewTotalKey() { SetText(textKey, std::to_string(Modules.totalKey)); }

void PageMainGame::UpdateNeedKeys(int total) {
  SetText(textNeedKeys, LocalText("playKeyNeed", "NEED KEYS:") + " " + std::to_string(tv::RoundToInt(static_cast<float>(total))));
}

void PageMainGame::UpdateKeys() { SetText(textTotalKeySave, std::to_string(Modules.totalKey)); }

}  // namespace game
