/*
 * Chooses once per chunk placement whether an obstacle or its replacement takes the spot, then
 * drives and retires the obstacle on the fixed step. CallStart either arms the piece through
 * startNow or deactivates the object, and OnFixedStep returns at once until startNow is set and
 * the run is in play. statusPlay is the horn's latch, cleared when CallStart arms the piece.
 */
#include "world/barrier_controller.h"

#include <algorithm>
#include <cmath>

#include "core/modules.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "world/terrain_information.h"

namespace game {

namespace {

void SetLights(const tv::ObjectRef& lights, bool on) {
  if (tv::SceneObject* l = lights.get()) l->SetActive(on);
}

// Step 2 and 3 of the appearance rules: which run states show obstacles at once, and which only past
// the start area.
enum class Gate { show, startArea, hide };
Gate GateFor(StatusGame s) {
  switch (s) {
    case StatusGame::play: return Gate::show;
    case StatusGame::menu:
    case StatusGame::start:
    case StatusGame::flyScene: return Gate::startArea;
    case StatusGame::bonusEffect: return Modules.useBonus ? Gate::show : Gate::startArea;
    default: return Gate::hide;
  }
}

}  // namespace

float& ObstacleStartArea() {
  static float area = 0;
  return area;
}

void BarrierController::CallStart() {
  tv::SceneObject& self = object();
  if (Modules.gameGuide == "YES") {
    self.SetActive(false);
    return;
  }
  const Gate gate = GateFor(Modules.statusGame);
  if (gate == Gate::hide) {
    self.SetActive(false);
    return;
  }
  const float nearEnd = transform().position().z - lengthBarrier * 0.5f;
  // With length 4 and z 30 the near end is 28, so the piece is hidden when the larger of the two
  // limits is 28 or more.
  if (gate == Gate::startArea && nearEnd <= std::max(Modules.rangeTakeOff, ObstacleStartArea())) {
    self.SetActive(false);
    return;
  }
  if ((Modules.useRocket || Modules.useCable) && lengthBarrier <= 3) {
    self.SetActive(false);
    return;
  }
  // The returns above come before this draw, so a piece they hide uses no random number and brings
  // up no replacement.
  if (tv::Random::Range(0, 100) < percentShow) {
    SetLights(listLights, false);
    statusPlay = false;
    startNow = true;
    return;
  }
  ShowOther();
  self.SetActive(false);
}

void BarrierController::ShowOther() {
  tv::SceneObject* other = objectOther.get();
  if (!other) return;
  other->SetActive(true);
  if (IsPiece(*other)) {
    ArmPiece(*other);
    return;
  }
  // A holder of pickups: each child is one.
  for (tv::SceneObject* child : other->children()) {
    child->SetActive(true);
    ArmPiece(*child);
  }
}

void BarrierController::OnFixedStep() {
  if (!startNow || Modules.statusGame != StatusGame::play) return;
  tv::Transform& t = transform();
  tv::Vec3 p = t.position();
  const float nearEnd = p.z - lengthBarrier * 0.5f;
  if (nearEnd <= Modules.rangeRunObj && speedMove != 0) {
    p.z += speedMove * Modules.speedGame;
    t.SetPosition(p);
  }
  // The test uses the near end from before this step's move. With length 4 and the other two terms
  // adding up to 10, the limit is -14, which puts the far end at -10.
  if (nearEnd <= -lengthBarrier - Modules.rangeHireBack - farMoreHide) {
    object().SetActive(false);
    return;
  }
  if (statusPlay || p.z > distancePlay) return;
  statusPlay = true;  // the horn is considered once per appearance, whatever comes of it
  tv::SceneObject* runner = Modules.mainCharacter.get();
  if (!runner) return;
  const tv::Vec3 r = runner->transform().position();
  if (std::fabs(r.y - p.y) >= 7 || std::fabs(r.x - p.x) >= 5) return;
  if (tv::Random::Range(0, 100) >= percentPlay) return;
  if (!audioHorn.empty()) Modules.PlayAudioClipFree(audioHorn, false);
  SetLights(listLights, true);
}

}  // namespace game
