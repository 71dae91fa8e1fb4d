#pragma once
// The runner's small enumerations: its coarse state, the kind of clip it plays and the class of a contact.

#include <cstdint>

#include "platform/scene/reflect.h"

namespace game {

// Coarse runner state. idle, down, left and right exist for the saved vocabulary but are never set.
enum class StatusHero : std::int32_t { idle, run, jump, down, left, right, fall, fallA, fallB, fallC };

// Every clip kind the runner can play; the ranges (run 2-10, jump 12-19, jump..fall 12-26) are tested.
enum class TypeAniRun : std::int32_t {
  none, idleMenu, runNormal, runMagnet, runSkis, runSkisMagnet, runRocket, runRocketMagnet, runCable,
  runCableMagnet, runJumper, runBonus, jumpNormal, jumpPower, jumpMagnet, jumpMagnetPower, jumpSkis,
  jumpSkisPower, jumpSkisMagnet, jumpSkisMagnetPower, fallNormal, fallMagnet, fallSkis, fallSkisMagnet,
  fallRocket, fallCable, fallJumper, moveNormalLeft, moveMagnetLeft, moveSkisLeft, moveSkisMagnetLeft,
  moveRocketLeft, moveRocketMagnetLeft, moveCableLeft, moveCableMagnetLeft, moveNormalRight, moveMagnetRight,
  moveSkisRight, moveSkisMagnetRight, moveRocketRight, moveRocketMagnetRight, moveCableRight,
  moveCableMagnetRight, downNormal, downMagnet, downSkis, downSkisMagnet, callSkis, balloonUp, balloonDown,
  balloonDriver, seeSideLeft, seeSideRight, wallLeftSkis, wallRightSkis, wallLeftSkisMagnet,
  wallRightSkisMagnet, dieFront, dieBack, dieBackScene, dieCatch
};

// Which side of the runner a contact touched.
enum class TypeCollider : std::int32_t { top, bottom, right, left, front, slower };

}  // namespace game

TV_ENUM(game::StatusHero, idle, run, jump, down, left, right, fall, fallA, fallB, fallC)
TV_ENUM(game::TypeAniRun, none, idleMenu, runNormal, runMagnet, runSkis, runSkisMagnet, runRocket,
        runRocketMagnet, runCable, runCableMagnet, runJumper, runBonus, jumpNormal, jumpPower, jumpMagnet,
        jumpMagnetPower, jumpSkis, jumpSkisPower, jumpSkisMagnet, jumpSkisMagnetPower, fallNormal, fallMagnet,
        fallSkis, fallSkisMagnet, fallRocket, fallCable, fallJumper, moveNormalLeft, moveMagnetLeft, moveSkisLeft,
        moveSkisMagnetLeft, moveRocketLeft, moveRocketMagnetLeft, moveCableLeft, moveCableMagnetLeft,
        moveNormalRight, moveMagnetRight, moveSkisRight, moveSkisMagnetRight, moveRocketRight,
        moveRocketMagnetRight, moveCableRight, moveCableMagnetRight, downNormal, downMagnet, downSkis,
        downSkisMagnet, callSkis, balloonUp, balloonDown, balloonDriver, seeSideLeft, seeSideRight, wallLeftSkis,
        wallRightSkis, wallLeftSkisMagnet, wallRightSkisMagnet, dieFront, dieBack, dieBackScene, dieCatch)
TV_ENUM(game::TypeCollider, top, bottom, right, left, front, slower)
