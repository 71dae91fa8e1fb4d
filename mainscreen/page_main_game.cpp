#include "mainscreen/page_main_game.h"

#include "core/modules.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/run_record.h"
#include "platform/input/input.h"
#include "platform/render/prepare_renderers.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
PageMainGame* g_main = nullptr;
}

PageMainGame* PageMainGame::Main() { return g_main; }

HeroController* PageMainGame::hero() const {
  tv::SceneObject* o = Modules.mainCharacter.get();
  return o ? o->Get<HeroController>() : nullptr;
}

EnemyController* PageMainGame::enemy() const {
  tv::SceneObject* o = createEnemyLeft.get();
  return o ? o->Get<EnemyController>() : nullptr;
}

void UpdateValueSensitivity() {
  PageMainGame* page = PageMainGame::Main();
  if (!page) return;
  const float v = static_cast<float>(SensitivityOffset(Modules.valueSensitivity));
  page->minSwipeDistX = page->originSwipeDistX + v;
  page->minSwipeDistY = page->originSwipeDistY + v;
}

void PageMainGame::OnCreate() {
  g_main = this;
  originSwipeDistY = minSwipeDistY;
  originSwipeDistX = minSwipeDistX;
  UpdateValueSensitivity();
  // The new-best screen lays out its texts while hidden, so the run's last frame only opens it; at
  // load, before the scene's first layout draws the glyphs of every text it holds.
  if (tv::SceneObject* holder = Modules.containHighScore.get())
    if (tv::SceneObject* cam = holder->FindChild("MainCamera")) cam->SendMessage("Preload");
}

void PageMainGame::OnDestroy() {
  if (g_main == this) g_main = nullptr;
  tv::Input::Get().SetNavigation(false);  // another scene's arrows swipe as before
}

void PageMainGame::OnFirstFrame() {
  // A few "+n" effects made now, so the run's pickups only show them, and the meshes of the pooled
  // chunks' hidden obstacles and pickups built, so showing one mid-run builds nothing.
  PrewarmEffectAddPoint(Modules.containEffectAddPoint, 3);
  tv::PrepareRenderers(object().world());
  InvokeRepeating("EffectAddSkisKeys", 2, 2);
  ResetGame();
}

void PageMainGame::OnFrame(float dt) {
  // The arrows steer only a run in motion; anywhere else (menu, dialogs, a pause, the continue offer,
  // the result screens) they move the interface's focus between buttons.
  const StatusGame s = Modules.statusGame;
  const bool steering = tv::Time::scale() != 0 && CheckNoMessageShow() &&
                        (s == StatusGame::start || s == StatusGame::play || s == StatusGame::flyScene ||
                         s == StatusGame::bonusEffect);
  tv::Input::Get().SetNavigation(!steering);
  if (tv::Time::scale() == 0) {  // paused: a touch in progress is forgotten
    firstSwipe_ = false;
    oldSwipe_ = {};
    tapPlayArmed_ = false;
    return;
  }
  ReadTouchArea();
  tv::Input& in = tv::Input::Get();
  if (in.KeyPressed(tv::kKeyBack) || (in.pauseRequested() && Modules.statusGame == StatusGame::play)) {
    if (!CheckNoMessageShow()) return;  // the open dialog answers the key itself
    if (Modules.statusGame == StatusGame::play)
      ButtonPauseGameClick();
    else if (Modules.statusGame == StatusGame::menu && in.KeyPressed(tv::kKeyBack))
      ButtonSettingClick();
  }
  StepStartAnimation(dt);
}

}  // namespace game
