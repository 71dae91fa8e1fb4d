#include "mainscreen/run_continue.h"

#include <vector>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "world/barrier_information.h"
#include "world/item_information.h"

namespace game {

namespace {

// Clears the barriers and pickups around the runner so the continue does not crash again at once.
// Gates and tunnel ends stay: the track needs them.
void ClearTheWay(tv::World& world, tv::Vec3 around) {
  static std::vector<tv::Collider*> found;  // kept between continues: no allocation once it has grown
  ClearBarriersAround(world, around, Modules.rangeReborn * Modules.speedGame, found);
  for (tv::Collider* c : found) {
    tv::SceneObject& o = c->object();
    auto* item = o.Get<ItemInformation>();
    if (!item) continue;
    const TypeItems kind = item->typeItem;
    if (kind == TypeItems::nextGate || kind == TypeItems::startTunner || kind == TypeItems::endTunner) continue;
    item->ResetItem();
    o.SetActive(false);
  }
}

}  // namespace

bool HandleReborn() {
  const int cost = RebornCost(Modules.timeSaveMe);
  if (Modules.totalKey < cost) return false;
  Modules.totalKey -= cost;
  Modules.SaveKey();
  tv::SceneObject* runner = Modules.mainCharacter.get();
  HeroController* hero = runner ? runner->Get<HeroController>() : nullptr;
  if (hero) hero->ResetItemUse();
  RebornGame();
  if (hero) hero->ReStart();
  if (tv::Component* particles = FindComponentNamed(Modules.parReborn.get(), "ParticleSystem"))
    particles->CallMethod("Play");
  Modules.PlayAudioClipFree(Modules.audioParReborn, false);
  if (runner) ClearTheWay(runner->world(), runner->transform().position());
  if (PageMainGame* page = PageMainGame::Main())
    if (EnemyController* e = page->enemy()) e->ReStart(false);
  if (hero) hero->statusHero = StatusHero::run;
  return true;
}

}  // namespace game
