#pragma once
// MagnetController and MoveToMagnet: coins pulled toward the runner.
//
// A MagnetController sits on an item model mounted on the runner (the magnet, the sneakers, the
// hoverboard). Ten times a second it looks for coins that have popped in within radiusMagnet:
//   magnet     pulls every one of them toward itself;
//   sneaker    pulls a coin it passed over in a jump (same lane, below, behind), unless the magnet runs;
//   hoverboard the same as the sneakers, unless the magnet or the sneakers run.
// A pulled coin gets a MoveToMagnet: it leaves its chunk, flies speedMove units a fixed step toward its
// target and counts as collected within radiusEnd (effect, coinPlayer + 1, coin text); when the target
// is gone or the run is over it is put back under its chunk, hidden.
//
// Does not: pull anything but coins, or scan more than once per 0.1 s of game time.

#include <vector>

#include "core/game_enums.h"
#include "platform/scene/component.h"
#include "platform/scene/reflect.h"

namespace tv {
class Collider;
}

namespace game {

enum class TypeMagnet : std::int32_t { magnet = 0, sneaker = 1, hoverboard = 2 };

}  // namespace game

TV_ENUM(game::TypeMagnet, magnet, sneaker, hoverboard)

namespace game {

class MagnetController : public tv::Component {
  TV_COMPONENT(MagnetController)
 public:
  float radiusMagnet = 10;
  float speedMove = 0.1f;
  float radiusEnd = 0.1f;
  TypeMagnet typeMagnet = TypeMagnet::magnet;
  float oldTime = 0;
  FIELDS(radiusMagnet, speedMove, radiusEnd, typeMagnet, oldTime)

  void OnCreate() override;
  void OnFixedStep() override;
  // One scan now, whatever the time since the last.
  void Scan();
  void SetupCoins(tv::SceneObject& coin, tv::SceneObject& follow);

 private:
  std::vector<tv::Collider*> found_;
};

class MoveToMagnet : public tv::Component {
  TV_COMPONENT(MoveToMagnet)
 public:
  tv::ObjectRef myMagnet;
  float speedMove = 0.1f;
  float radiusEnd = 0.1f;
  tv::ObjectRef oldParent;
  FIELDS(myMagnet, speedMove, radiusEnd, oldParent)
  METHODS(DestroyMe)

  // Detaches the coin and switches its collider off; SetupCoins calls it once the fields are set.
  void Begin();
  void OnFixedStep() override;
  void DestroyMe();
};

// A component cannot be removed from an object, so a pulled coin keeps its MoveToMagnet and switches
// it off when done: these say whether a coin is being pulled now and give it a fresh pull.
MoveToMagnet* ActivePull(const tv::SceneObject& coin);

}  // namespace game
