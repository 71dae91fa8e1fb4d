// Tap to play, the start animation of camera, runner and pursuer, and the switch to play.
#include "platform/physics/bullet_memory.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/ui/graphics.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
void Show(const tv::ObjectRef& ref, bool on) {
  if (tv::SceneObject* o = ref.get()) o->SetActive(on);
}
}  // namespace

void PageMainGame::ClickPlayGame(bool playAudio) {
  if (playAudio) Modules.PlayAudioClipFree(Modules.audioTapPlay, false);
  Modules.PlayAudioClipFree(Modules.audioPoStart, false);
  auto* animator = object().Get<tv::Animator>();
  if (animator && tv::FindAnimatorController(animator->controller)) {
    animator->SetEnabled(true);
    // A play straight after a reset (a screen's PLAY button) must not be undone by the reset's own
    // trigger, still pending in the same frame.
    animator->ResetTrigger("TriReset");
    animator->SetTrigger("TriPlay");  // its events hide the police car and start the run
  } else {
    StartMainGame();  // no camera animation in this scene: start at once
  }
  Show(rateBox, false);
  Show(containUIMenu, false);
  // The new-best screen makes its runner now, so the run's last frame only opens it.
  if (tv::SceneObject* holder = Modules.containHighScore.get())
    if (tv::SceneObject* cam = holder->FindChild("MainCamera")) cam->SendMessage("PrepareHero");
}

void PageMainGame::HideCarPolice() { Show(carPolice, false); }

void PageMainGame::StartMainGame() {
  if (Modules.statusGame != StatusGame::menu) return;  // once per tap to play
  Modules.statusGame = StatusGame::start;
  SetupCharacterStart();
}

void PageMainGame::SetupCharacterStart() {
  Modules.PlayAudioClipFree(Modules.audioSurprise, false);
  const float h = Modules.pointHeroTerrain;
  if (tv::SceneObject* runner = Modules.mainCharacter.get()) {
    HeroController* hc = runner->Get<HeroController>();
    pointHeroTarget = runner->transform().position();
    if (hc) {
      if (tv::SceneObject* show = hc->pointShowHero.get()) {
        const tv::Vec3 s = show->transform().position();
        runner->transform().SetPosition({s.x, h, s.z});
      }
      for (const tv::ObjectRef& ref : hc->listObjectHide)
        if (tv::SceneObject* o = ref.get()) o->SetActive(false);
      timeAniStart = hc->CallAniMenu(hc->aniOhNoMenu, 1, false);
    }
  }
  runTimeAniStart = 0;
  mesAniStart = true;
  if (EnemyController* e = enemy()) {
    e->CallAniMenu(e->aniRun, 1);
    pointEnemyLeftTarget = {e->pointX, e->transform().position().y, e->pointZNear};
  }
}

void PageMainGame::StepStartAnimation(float dt) {
  if (!mesAniStart) return;
  if (runTimeAniStart < timeAniStart) {
    if (tv::SceneObject* runner = Modules.mainCharacter.get())
      runner->transform().SetPosition(tv::MoveTowards(runner->transform().position(), pointHeroTarget, 7.5f * dt));
    if (tv::SceneObject* police = createEnemyLeft.get())
      police->transform().SetPosition(
          tv::MoveTowards(police->transform().position(), pointEnemyLeftTarget, 7.5f * dt));
    runTimeAniStart += dt;
    return;
  }
  mesAniStart = false;
  if (tv::SceneObject* runner = Modules.mainCharacter.get()) runner->transform().SetPosition(pointHeroTarget);
  Modules.statusGame = StatusGame::play;
  // Room for the physics of the chunks, obstacles and contacts the run brings beyond those in place
  // now, so the run's frames take kept blocks (only the first run of a launch makes them).
  tv::ReserveBulletMemory();
  Show(containUIPlay, true);
  if (tv::SceneObject* pause = buttonPause.get())
    if (tv::Component* status = FindComponentNamed(pause, "ButtonStatus"))
      status->CallMethod(Modules.startViewOnline ? "Disable" : "Enable");
  CreateButtonItemBuys();
  SetupCharacterPlay();
  // The rival panel's component beside this one waits for the rival list.
  for (const auto& c : object().components())
    if (c->type().MethodIndex("CheckAvatarEnemy") >= 0) {
      c->Invoke("CheckAvatarEnemy", 1);
      break;
    }
  Show(Modules.panelMissions, false);
  Show(Modules.panelChallenge, false);
  if (Modules.gameGuide == "YES" && Modules.startViewOnline) {
    Modules.gameGuide = "NO";  // no guide in a duel; not saved
  } else if (Modules.gameGuide == "YES") {
    SetAllowHoverbike(false);
    if (tv::SceneObject* guide = Modules.panelGameGuide.get()) {
      guide->SetActive(true);
      if (tv::SceneObject* text = guide->FindChild("TextGuide"))
        if (auto* t = text->Get<tv::ui::Text>()) t->text = LocalText("playSwipeLeft", "Swipe left");
    }
    Modules.distanceEnemy = 2;
  } else if (HasMethod(&object(), "ShowMissionsChallenge")) {
    object().SendMessage("ShowMissionsChallenge");
  }
}

void PageMainGame::SetupCharacterPlay() {
  if (HeroController* hc = hero()) {
    hc->SetupShowMenu(0);
    hc->ReStart();
  }
  if (EnemyController* e = enemy()) e->ReStart(false);
}

}  // namespace game
