// Bump-back: the runner returns sideways to the lane it was settled in after a side hit.
#include "core/modules.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"

namespace game {

// Only sets the return up; RunBackHero does the moving, frame by frame, toward oldPointBefore.x.
// sightCheckBack is the sign of that motion: a runner knocked to x 2 with its old lane at x 0 gets
// -1, one at x -2 keeps 1.
void HeroController::BackHero(float timeMore) {
  RemoveForceHero(true);
  sightCheckBack = 1;
  numberLaneNew = numberLaneOld;
  speedBack = numSpeedAct * speedMoveBack * timeMore;
  if (oldPointBefore.x < position().x) sightCheckBack = -1;
  doneBackHero = false;
  if (tv::Rigidbody* b = body()) {
    b->SetKinematic(false);
    b->SetUseGravity(false);
    b->SetInterpolation(tv::Interpolation::interpolate);
  }
  mesStartMove = false;  // never two sideways motions at once
  mesStartBack = true;
}

// A return already under way is left alone, so its speed and direction are not reset halfway.
void HeroController::HandleBackHero(float timeMore) {
  if (!doneBackHero) return;
  BackHero(timeMore);
  doneMoveLeftRight = true;
  stopMoveLeftRight = true;
}

// Must run before the return starts, because RunBackHero tests only this list. It holds refs,
// which RunBackHero checks for null before use.
void HeroController::GetCollWhenBack() {
  tv::PhysicsWorld::Of(object().world())
      .OverlapSphere(position(), 15, overlapScratch_, tv::LayerMask({"QRX-Barrier"}));
  listCollCheck.clear();
  for (tv::Collider* c : overlapScratch_) listCollCheck.emplace_back(c);
}

void HeroController::RunBackHero(float dt) {
  if (Modules.statusGame == StatusGame::flyScene) {
    mesStartBack = false;
    return;
  }
  if (!mesStartBack) return;
  const tv::Vec3 p = position();
  for (const tv::Ref<tv::Collider>& ref : listCollCheck) {
    tv::Collider* c = ref.get();
    if (!c || !c->bounds().Contains(p)) continue;
    // Crushed on the way back: the hoverboard breaks, or the run ends.
    if (Modules.useSkis) {
      RebornSkis();
    } else {
      ColliderWithBarrier(TypeFalling::backScene);
      mesStartBack = false;
    }
    // One crush per frame is enough, even if several boxes contain the runner.
    break;
  }
  const tv::Vec3 target{oldPointBefore.x, p.y, 0};
  SetPosition(tv::MoveTowards(p, target, speedBack * dt));
  // The product is the distance still to go, positive until the lane is reached: target 0, x 0.5
  // and sign -1 give 0.5; at x 0 it is 0 and the return ends.
  if ((target.x - position().x) * static_cast<float>(sightCheckBack) <= 0) SetDoneBackHero();
}

void HeroController::SetDoneBackHero() {
  RemoveSpeedSlow();
  doneBackHero = true;
  mesStartBack = false;
  handleJumpSkisWall = 0;
  // The flags above are cleared in every case, but during a flight or the bonus lift the position
  // and body settings stay untouched.
  if (Modules.statusGame == StatusGame::flyScene || Modules.statusGame == StatusGame::bonusEffect) return;
  if (Modules.useJumper || Modules.useRocket || Modules.useCable) return;
  SetPosition({oldPointBefore.x, position().y, 0});
  SetRigibodyNormal();
  if (RunInPlay() && typeAniRun == TypeAniRun::runNormal) {
    // A glance over the shoulder after the knock.
    if (tv::Random::Range(0, 2) == 0)
      CallAniNew(aniSideLeft, TypeAniRun::seeSideLeft, false, 1, 0, -1);
    else
      CallAniNew(aniSideRight, TypeAniRun::seeSideRight, false, 1, 0, -1);
  }
  AddForceHero(7);
}

}  // namespace game
