// Running styles of the power-ups (magnet, hoverboard, jetpack, hoverbike, trampoline), the lane a
// flying pickup puts the runner in, and the speed and width a flight gives it.
#include <cmath>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "platform/scene/scene_object.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"

namespace game {

namespace {
// Finds the component by its type name and calls the method by name. When the lookup gives null
// the call is dropped, so a flight does not depend on the particle system being there.
void CallOnObject(const SceneRef& ref, std::string_view type, std::string_view method) {
  if (tv::Component* c = FindComponentNamed(ref.get(), type)) c->CallMethod(method);
}
}  // namespace

// Snaps the runner into the pickup's lane at once, with no sideways glide. Rounding comes first,
// so 1.5 becomes 2 and gives lane 1, while 1.4 becomes 1 and stays in lane 0; -1.5 gives lane -1.
// Old and new lane are set together so that no lane change is left half done, and oldPointBefore
// is read after the move so that it holds the new place.
void HeroController::SetLaneFollowItem(float pointItems) {
  const int rounded = static_cast<int>(std::nearbyint(pointItems));  // halves to even
  const int lane = rounded <= -2 ? -1 : rounded >= 2 ? 1 : 0;
  numberLaneOld = numberLaneNew = lane;
  SetPosition({static_cast<float>(lane) * moveLeftRight, position().y, 0});
  oldPointBefore = position();
}

// Speed and width are both worked out from fixed base values, not from the current ones, so a
// second flight pickup during a flight does not stack them. RemoveEffectItemFly undoes both.
void HeroController::CreateEffectItemFly(float speedMore) {
  Modules.speedAddMoreUse = Modules.speedAddUseRocket * speedMore;
  if (Modules.reducedMotion < 1) CallOnObject(Modules.parSpeedFly, "ParticleSystem", "Play");  // speed lines
  if (tv::SceneObject* col = myCollider.get()) {
    tv::Vec3 s = col->transform().localScale();
    s.x = 2 * originScaleX;  // wider, so flight pickups beside the lane are caught too
    col->transform().SetLocalScale(s);
  }
}

// Puts back fixed values, so calling it with no flight under way changes nothing in speed or
// width; ResetItemUse relies on that.
void HeroController::RemoveEffectItemFly() {
  Modules.speedAddMoreUse = 1;
  CallOnObject(Modules.parSpeedFly, "ParticleSystem", "Stop");
  if (tv::SceneObject* col = myCollider.get()) {
    tv::Vec3 s = col->transform().localScale();
    s.x = originScaleX;
    col->transform().SetLocalScale(s);
  }
}

const std::string& HeroController::RunClipOf(TypeAniRun style) const {
  const std::string* clip = &aniRunNormal;
  switch (style) {
    case TypeAniRun::runMagnet: clip = &aniRunMagnet; break;
    case TypeAniRun::runSkis: clip = &aniRunSkis; break;
    case TypeAniRun::runSkisMagnet: clip = &aniRunSkisMagnet; break;
    case TypeAniRun::runRocket: clip = &aniRunRocket; break;
    case TypeAniRun::runRocketMagnet: clip = &aniRunRocketMagnet; break;
    case TypeAniRun::runJumper: clip = &aniRunJumper; break;
    case TypeAniRun::runCable: clip = &aniRunCable; break;
    case TypeAniRun::runCableMagnet: clip = &aniRunCableMagnet; break;
    case TypeAniRun::runBonus: clip = &aniRunBonus; break;
    default: break;
  }
  // A style without a clip of its own runs with the normal one. The result refers to a member of
  // this controller, so it must not outlive it.
  return clip->empty() ? aniRunNormal : *clip;
}

void HeroController::PlayRunStyle() {
  // The clip is picked from typeAniRun, so the style has to be set before this call.
  CallAniNew(RunClipOf(typeAniRun), typeAniRun, true, 1, Modules.moreSpeedAni, Modules.maxSpeedAni);
}

void HeroController::SetAniAddMagnet() {
  // Only styles with a magnet twin change. The trampoline and bonus styles stay as they are; after
  // a trampoline jump SetAniAfterFall reads useMagnet and picks the magnet style then.
  switch (typeAniRun) {
    case TypeAniRun::runNormal: typeAniRun = TypeAniRun::runMagnet; break;
    case TypeAniRun::runSkis: typeAniRun = TypeAniRun::runSkisMagnet; break;
    case TypeAniRun::runRocket: typeAniRun = TypeAniRun::runRocketMagnet; break;
    case TypeAniRun::runCable: typeAniRun = TypeAniRun::runCableMagnet; break;
    default: break;
  }
  // Ends a roll and gives the collider its full height back, without the downward push or the
  // check that could start a fall.
  ResetDown(false, false);
}

void HeroController::SetAniRemoveMagnet() {
  switch (typeAniRun) {
    case TypeAniRun::runMagnet: typeAniRun = TypeAniRun::runNormal; break;
    case TypeAniRun::runSkisMagnet: typeAniRun = TypeAniRun::runSkis; break;
    case TypeAniRun::runRocketMagnet: typeAniRun = TypeAniRun::runRocket; break;
    case TypeAniRun::runCableMagnet: typeAniRun = TypeAniRun::runCable; break;
    default: break;
  }
  ResetDown(false, false);
}

void HeroController::SetAniRemoveSkis() {
  // Losing the board keeps the magnet. In a flight style nothing changes here: useSkis is already
  // false, so SetAniAfterFall will pick a style without the board.
  if (typeAniRun == TypeAniRun::runSkisMagnet) typeAniRun = TypeAniRun::runMagnet;
  else if (typeAniRun == TypeAniRun::runSkis) typeAniRun = TypeAniRun::runNormal;
  ResetDown(false, false);
}

void HeroController::SetAniAddRocket() {
  RemoveProgress(TypeItems::hoverbike);
  // The hidden board is remembered so that SetAniAfterFall can show it again after the flight.
  skisHide = HideModelUseItem(&object(), "Skis");
  // The hoverbike is ended by hand because RemoveCableItem would also call RemoveEffectItemFly and
  // undo the speed and width that RunFunctionItem set just before.
  if (Modules.useCable) {
    Modules.useCable = false;
    RemoveModelUseItem(&object(), "Cable");
  }
  Modules.useJumper = false;
  typeAniRun = Modules.useMagnet ? TypeAniRun::runRocketMagnet : TypeAniRun::runRocket;
  PlayRunStyle();
}

void HeroController::SetAniAddCable() {
  RemoveProgress(TypeItems::jetpack);
  skisHide = HideModelUseItem(&object(), "Skis");
  // Ended by hand for the same reason as the hoverbike in SetAniAddRocket.
  if (Modules.useRocket) {
    Modules.useRocket = false;
    RemoveModelUseItem(&object(), "Rocket");
  }
  Modules.useJumper = false;
  typeAniRun = Modules.useMagnet ? TypeAniRun::runCableMagnet : TypeAniRun::runCable;
  PlayRunStyle();
}

void HeroController::SetAniAddJumper() {
  RemoveProgress(TypeItems::jetpack);
  RemoveProgress(TypeItems::hoverbike);
  skisHide = HideModelUseItem(&object(), "Skis");
  // False keeps the fall clip from playing and SetAniAfterFall from running, which would bring
  // back the board hidden above and forget it.
  if (Modules.useCable) RemoveCableItem(false);
  if (Modules.useRocket) RemoveRocketItem(false);
  typeAniRun = TypeAniRun::runJumper;
  ResetDown(false, false);
}

void HeroController::SetAniRemoveJumperRocketCable() {
  // The flight is recognised by its style, not by the use flags, since the callers have already
  // cleared those. It must be read before SetAniAfterFall overwrites typeAniRun.
  const bool rocket = typeAniRun == TypeAniRun::runRocket || typeAniRun == TypeAniRun::runRocketMagnet;
  const bool cable = typeAniRun == TypeAniRun::runCable || typeAniRun == TypeAniRun::runCableMagnet;
  if (!aniFallRocket.empty() && rocket) CallAniNew(aniFallRocket, TypeAniRun::fallRocket, false, 1, 0, -1);
  else if (!aniFallJumper.empty() && typeAniRun == TypeAniRun::runJumper)
    CallAniNew(aniFallJumper, TypeAniRun::fallJumper, false, 1, 0, -1);
  else if (!aniFallCable.empty() && cable) CallAniNew(aniFallCable, TypeAniRun::fallCable, false, 1, 0, -1);
  SetAniAfterFall();
}

void HeroController::SetAniAfterFall() {
  if (Modules.useSkis) {
    typeAniRun = Modules.useMagnet ? TypeAniRun::runSkisMagnet : TypeAniRun::runSkis;
    // The board hidden for the flight comes back under the runner's feet.
    if (tv::SceneObject* board = skisHide.get()) board->SetActive(true);
  } else {
    typeAniRun = Modules.useMagnet ? TypeAniRun::runMagnet : TypeAniRun::runNormal;
  }
  // Dropped in both cases, so a board that ran out during the flight is not shown again by a later
  // one.
  skisHide = {};
}

}  // namespace game
