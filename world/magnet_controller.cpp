/*
 * Finds coins near a magnet and draws them in until they count as collected. MagnetController
 * scans at intervals and, through SetupCoins, switches on a MoveToMagnet on each coin it accepts.
 * From then on the coin moves itself, and DestroyMe puts it back under its old parent, hidden and
 * ready for reuse.
 */
#include "world/magnet_controller.h"

#include <cmath>

#include "core/modules.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"

namespace game {

namespace {
constexpr float kScanPeriod = 0.1f;

void SetColliderOn(tv::SceneObject& o, bool on) {
  if (auto* c = o.Get<tv::Collider>()) c->SetEnabled(on);
}
}  // namespace

MoveToMagnet* ActivePull(const tv::SceneObject& coin) {
  auto* pull = coin.Get<MoveToMagnet>();
  // A finished pull stays on the coin switched off, so being enabled, not being present, is what
  // marks a coin as pulled.
  return pull && pull->enabled() ? pull : nullptr;
}

void MagnetController::OnCreate() { found_.reserve(64); }

void MagnetController::OnFixedStep() {
  const float now = static_cast<float>(tv::Time::sinceStart());
  if (now - oldTime < kScanPeriod) return;
  oldTime = now;
  Scan();
}

void MagnetController::Scan() {
  // The weaker kinds stand down while a stronger one is in use: sneakers for the magnet, the
  // hoverboard for the magnet or usePower.
  if (typeMagnet == TypeMagnet::sneaker && Modules.useMagnet) return;
  if (typeMagnet == TypeMagnet::hoverboard && (Modules.useMagnet || Modules.usePower)) return;
  tv::SceneObject* runner = Modules.mainCharacter.get();
  const tv::Vec3 here = transform().position();
  tv::PhysicsWorld::Of(object().world()).OverlapSphere(here, radiusMagnet, found_);
  for (tv::Collider* collider : found_) {
    tv::SceneObject& coin = collider->object();
    auto* item = coin.Get<ItemInformation>();
    // Coins already pulled must be skipped: a second Begin would record the pickups object as
    // oldParent and lose the chunk.
    if (!item || item->typeItem != TypeItems::coin || ActivePull(coin) || !item->FirstChildShown()) continue;
    if (typeMagnet == TypeMagnet::magnet) {
      SetupCoins(coin, object());
      continue;
    }
    if (!runner) continue;
    // Sneakers and hoverboard only gather the coins jumped over: same lane, below and behind.
    const tv::Vec3 r = runner->transform().position(), c = coin.transform().position();
    if (std::fabs(r.x - c.x) <= 0.5f && r.y > c.y && r.z > c.z) SetupCoins(coin, *runner);
  }
}

void MagnetController::SetupCoins(tv::SceneObject& coin, tv::SceneObject& follow) {
  auto* pull = coin.Get<MoveToMagnet>();
  if (!pull) pull = coin.Add<MoveToMagnet>();  // coin templates carry one, switched off, so this is rare
  // Set on every pull, since the component is reused and may hold values from another magnet.
  pull->myMagnet = follow.ref();
  pull->speedMove = speedMove;
  pull->radiusEnd = radiusEnd;
  pull->SetEnabled(true);
  pull->Begin();
}

void MoveToMagnet::Begin() {
  tv::SceneObject& coin = object();
  // Saved before the move below, which replaces the parent.
  oldParent = coin.parent() ? coin.parent()->ref() : tv::ObjectRef{};
  // Out of the moving chunk, into the still pickups object (world placement, without becoming a root).
  coin.SetParent(Modules.poolOthers.get(), true);
  SetColliderOn(coin, false);
}

void MoveToMagnet::OnFixedStep() {
  tv::SceneObject* target = myMagnet.get();
  // If the target is gone or inactive, or the run is over, the coin goes back without being
  // counted.
  if (!target || !target->activeInHierarchy() || Modules.statusGame == StatusGame::over) {
    DestroyMe();
    return;
  }
  const tv::Vec3 to = target->transform().position();
  const tv::Vec3 at = transform().position();
  const tv::Vec3 d = to - at;
  const float dist = d.Length();
  // speedMove is a distance per fixed step. From 3 away with speedMove 2 and radiusEnd 0.5, the
  // coin moves 2, then the remaining 1, and is collected on the step after.
  if (dist > radiusEnd) {
    // Turned toward the target and moved forward: never past it, so the pull ends on the magnet.
    transform().SetPosition(at + d * (std::fmin(speedMove, dist) / dist));
    return;
  }
  if (HighItemsController* high = HighItemsController::Of()) high->PlayEffectEatCoins(at);
  Modules.coinPlayer += 1;
  ShowCoinCount();
  DestroyMe();
}

// Despite the name nothing is destroyed: the coin and this component are kept for the next
// CallStart and the next pull.
void MoveToMagnet::DestroyMe() {
  tv::SceneObject& coin = object();
  coin.SetParent(oldParent.get(), true);
  SetColliderOn(coin, true);
  if (auto* item = coin.Get<ItemInformation>()) item->ResetItem();
  SetEnabled(false);
  coin.SetActive(false);
}

}  // namespace game
