/*
 * Joins the runner to code that reaches it only through function slots. RegisterRunnerComponents
 * puts the local functions below into the terrain and power-up slots and registers the component
 * types. Each of those functions finds what it needs through Modules when called, so the slots may
 * be filled before a runner exists. Slots for calls going the other way, from the runner to the
 * screens, are held here too.
 */
#include "core/modules.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"
#include "runner/camera_controller.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"
#include "runner/panel_show_use_item.h"
#include "runner/power_up_hooks.h"
#include "runner/power_up_table.h"
#include "runner/run_physics.h"
#include "runner/runner_hooks.h"
#include "world/terrain_hooks.h"

namespace game {

void RunPhysics::OnCreate() { tv::PhysicsWorld::Of(object().world()).SetGravity(gravity); }

namespace {
// The resume point stores the ground under the centre lane, found by the runner's probe.
float HeroGroundHeight() {
  tv::SceneObject* o = Modules.mainCharacter.get();
  auto* hero = o ? o->Get<HeroController>() : nullptr;
  // With no runner the height reads as 0, which the caller can't tell from real ground at 0.
  return hero ? hero->GetGroundNear() : 0.f;
}
HeroController* MainRunner() {
  tv::SceneObject* o = Modules.mainCharacter.get();
  return o ? o->Get<HeroController>() : nullptr;
}

void RunFunctionItem(TypeItems type, float x, bool fromBuy) {
  if (HeroController* hero = MainRunner()) hero->RunFunctionItem(type, x, fromBuy);
}

// Every hoverboard panel closes and, closing, ends the hoverboard.
void RemoveHoverboardPanels() {
  // Stays false when the container itself is missing, so the flag is cleared in that case too.
  bool any = false;
  if (tv::SceneObject* contain = Modules.containMesItems.get())
    for (tv::SceneObject* o : contain->children())
      if (auto* panel = o->Get<PanelShowUseItem>(); panel && panel->codeItemNow == TypeItems::hoverboard) {
        panel->RemovePanel(true);
        any = true;
      }
  if (!any) Modules.useSkis = false;  // no panel to end it: the flag goes at once
}

void SetDownBonusRoad(int why) {
  if (HeroController* hero = MainRunner()) hero->SetDownBonusRoad(why);
}

void PlaySparks(bool left) {
  HeroController* hero = MainRunner();
  tv::SceneObject* board = hero ? hero->skisNow.get() : nullptr;
  if (auto* sparks = board ? board->Get<PlaySparksSkis>() : nullptr) sparks->PlayParticle(left);
}
}  // namespace

// Built on the first call and shared by reference, so it works whatever order start-up code runs
// in.
RunnerHookSlots& RunnerHooks() {
  static RunnerHookSlots slots;
  return slots;
}

void RunnerGameOver() {
  if (RunnerHooks().gameOver) RunnerHooks().gameOver();
}

// A filled slot replaces the default: allowUseHoverbike is then not written here, and the slot's
// function has to do it if the flag should change.
void RunnerSetAllowHoverbike(bool allow) {
  if (RunnerHooks().setAllowHoverbike)
    RunnerHooks().setAllowHoverbike(allow);
  else
    Modules.allowUseHoverbike = allow;
}

void RegisterRunnerComponents() {
  TerrainHooks().heroGroundHeight = &HeroGroundHeight;
  PowerUpHooks().runFunctionItem = &RunFunctionItem;
  PowerUpHooks().removeHoverboardPanels = &RemoveHoverboardPanels;
  PowerUpHooks().playSparksSkis = &PlaySparks;
  PowerUpHooks().setDownBonusRoad = &SetDownBonusRoad;
  tv::RegisterComponent<HeroController>();
  tv::RegisterComponent<EnemyController>();
  tv::RegisterComponent<CameraController>();
  tv::RegisterComponent<RunPhysics>();
  tv::RegisterComponent<PanelShowUseItem>();
  tv::RegisterComponent<ItemAddHero>();
  tv::RegisterComponent<CheckUseSkis>();
  tv::RegisterComponent<PlaySparksSkis>();
  tv::RegisterComponent<PowerUpTable>();
}

}  // namespace game
