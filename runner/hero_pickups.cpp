// Pickups the runner's trigger meets, dispatched by kind. What each pickup gives is the power-ups'
// business (PowerUpHooks().runFunctionItem); here the runner collects it, moves onto it, or follows it.
#include "core/modules.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/camera_controller.h"
#include "runner/hero_controller.h"
#include "runner/power_up_hooks.h"
#include "runner/runner_hooks.h"
#include "world/pickup_hooks.h"

namespace game {

namespace {
// Takes the x of the pickup, not of the runner. With no hook set the pickup is still collected but
// gives nothing.
void Give(TypeItems type, float x) {
  if (PowerUpHooks().runFunctionItem) PowerUpHooks().runFunctionItem(type, x, false);
}
// The reset hook runs while the item is still active; hiding it comes last.
void Collect(tv::SceneObject& item) {
  if (PickupHooks().resetItem) PickupHooks().resetItem(item);
  item.SetActive(false);
}
}  // namespace

// The read hook turns the touched object into a PickupTouch and returns false for what is not a
// pickup. If it names no item, the touched object itself stands for it.
void HeroController::OnTriggerEnter(tv::Collider& other) {
  if (onlyShowMenu >= 1 || !RunInPlay() || !PickupHooks().read) return;
  PickupTouch touch;
  if (!PickupHooks().read(other.object(), touch)) return;
  if (!touch.item) touch.item = &other.object();
  HandlePickupTouch(touch);
}

void HeroController::HandlePickupTouch(const PickupTouch& touch) {
  if (!RunInPlay() || !touch.item) return;
  tv::SceneObject& item = *touch.item;
  // Copied before the item is reset, hidden or detached, so the effects and the reward use the
  // place where it was touched.
  const tv::Vec3 at = item.transform().position();
  const PickupHookSlots& pickups = PickupHooks();
  switch (touch.typeItem) {
    case TypeItems::trampoline:
    case TypeItems::roadBonus:
      // Onto the pad; it stays where it is for the show.
      SetPosition(at);
      if (pickups.playEatItems) pickups.playEatItems(at);
      Give(touch.typeItem, at.x);
      return;
    case TypeItems::balloon: {
      SetPosition(at);
      // The runner holds one balloon at a time: the earlier copy goes before the new one is
      // remembered.
      if (tv::SceneObject* old = myHotAirBalloon.get()) object().world().Destroy(old);
      // A copy becomes the runner's child and travels with it, while the item itself is collected
      // like other pickups.
      tv::SceneObject* copy = object().world().Instantiate(&item, &object());
      copy->transform().SetPosition(at);
      copy->transform().SetRotation(item.transform().rotation());
      // The copy sits on the runner, so its collider is switched off to keep it out of further
      // contacts.
      if (auto* col = copy->Get<tv::Collider>()) col->SetEnabled(false);
      myHotAirBalloon = copy->ref();
      Collect(item);
      Give(TypeItems::balloon, at.x);
      return;
    }
    case TypeItems::nextGate:
      // With a point to follow, the camera is handed over and the follow is set back 2 seconds
      // later; without one, the gate gives its item at once.
      if (tv::SceneObject* point = touch.pointFllow) {
        itemCamera = item.ref();
        item.SetParent(nullptr, true);
        if (CameraController* cam = CameraController::Main()) {
          cam->SetObjectFollow(point);
          cam->timeFollow = 0.5f;
        }
        Invoke("SetBackObjectFollow", 2);
      } else {
        Give(TypeItems::nextGate, at.x);
      }
      return;
    // The hoverbike is barred between the two tunnel triggers. Neither is collected, so both stay
    // active.
    case TypeItems::startTunner:
      RunnerSetAllowHoverbike(false);
      return;
    case TypeItems::endTunner:
      RunnerSetAllowHoverbike(true);
      return;
    case TypeItems::coin:
      // Returning before the sound and the reward keeps such a coin from being paid twice.
      if (touch.pulledByMagnet || touch.taken) return;  // the magnet collects it, or it is gone
      if (pickups.playEatCoins) pickups.playEatCoins(at);
      Collect(item);
      Give(TypeItems::coin, at.x);
      return;
    // The challenge's text and index are stored first, so they are in place when the shared branch
    // below calls the item hook.
    case TypeItems::challenge:
      valueChallenge.assign(touch.valueText);
      indexChallenge = touch.indexText;
      [[fallthrough]];
    default:
      if (pickups.playEatItems) pickups.playEatItems(at);
      Collect(item);
      Give(touch.typeItem, at.x);
      return;
  }
}

}  // namespace game
