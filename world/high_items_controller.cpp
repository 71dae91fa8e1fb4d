/*
 * Lays flight pickups from fixed pools and plays collection effects from pools of its own.
 * BuildPools fills them at creation, and from then on a pickup's active flag is what marks it as
 * taken. During play OnFixedStep either clears the pickups once after a flight or runs
 * StepCoinLane, which measures from the coin at oldIndexCoins. When that adds a coin to a run,
 * StepPowerUps and then StepLaneSwitch follow. That order matters, because both read runCoinLane
 * and the switch restarts it and changes indexLane.
 */
#include "world/high_items_controller.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/render/particle_system.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "world/chunk_map.h"
#include "world/item_information.h"
#include "world/play_particle.h"
#include "world/terrain_controller.h"

namespace game {

namespace {
bool Active(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  // An empty reference reads as inactive too, so code looking for a free piece must also test the
  // reference itself.
  return o && o->activeSelf();
}

// A piece without ItemInformation counts as a coin, so the jetpack and hoverbike filter in
// StepPowerUps lets it through.
TypeItems KindOf(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  auto* item = o ? o->Get<ItemInformation>() : nullptr;
  return item ? item->typeItem : TypeItems::coin;
}

// A pooled sparkle is free once its pieces are gone (or it was left under something switched off).
bool SparkleFree(tv::SceneObject& o) {
  auto* p = o.Get<tv::ParticleSystem>();
  // An object without a particle system is never free, which lets PlayEffectCoin use the system
  // without testing it again.
  return p && (!o.activeInHierarchy() || p->aliveCount() == 0);
}

int RandomSide() { return tv::Random::Range(0, 2) == 0 ? -1 : 1; }
}  // namespace

bool FlyingPowerUp() { return Modules.useJumper || Modules.useRocket || Modules.useCable; }

HighItemsController* HighItemsController::Of() {
  tv::SceneObject* o = Modules.poolOthers.get();
  return o ? o->Get<HighItemsController>() : nullptr;
}

void HighItemsController::OnCreate() {
  // Only a root object is marked persistent here; under a parent the flag is cleared.
  object().persistent = object().parent() == nullptr;
  BuildPools();
  // Reserved after BuildPools, when listItems has its full size, so filling the candidates during
  // a run needs no allocation.
  candidates_.reserve(listItems.size());
}

void HighItemsController::BuildPools() {
  tv::World& world = object().world();
  auto fill = [&](std::vector<tv::ObjectRef>& list, const std::string& name, int count, bool active) {
    if (!list.empty() || name.empty()) return;
    tv::SceneObject* proto = world.Template(name);
    if (!proto) return;  // the template loader has said why
    for (int i = 0; i < count; ++i) {
      tv::SceneObject* o = world.Instantiate(proto, &object());
      o->name = name + "_" + std::to_string(i);
      // Pickups start inactive because that means free. Effects start active, as their idle state
      // is read from their particles or from IsPlay.
      o->SetActive(active);
      list.push_back(o->ref());
    }
  };
  fill(listCoins, templateCoin, countCoins, false);
  if (listItems.empty())
    for (const std::string& name : templateItems) {
      // A fresh list for each name, because fill leaves a list that already has entries alone.
      std::vector<tv::ObjectRef> one;
      fill(one, name, 1, false);
      listItems.insert(listItems.end(), one.begin(), one.end());
    }
  fill(listParCoins, templateParCoin, countParCoins, true);
  fill(listParEatCoins, templateParEatCoin, countParEatCoins, true);
  fill(listParEatItems, templateParEatItem, countParEatItems, true);
}

int HighItemsController::DrawRunLength() const {
  // The upper bound is exclusive: the default range of 15 to 30 gives 15 to 29.
  return tv::Random::Range(tv::RoundToInt(rangeChange.x), tv::RoundToInt(rangeChange.y));
}

void HighItemsController::Lay(tv::SceneObject& piece, float x) {
  // Activated before CallStart, which may decide to hide the piece; activating it afterwards would
  // undo that decision.
  piece.SetActive(true);
  piece.transform().SetPosition({x, heighItems, farMaxItems});
  if (auto* item = piece.Get<ItemInformation>()) item->CallStart();
  // Riding the newest chunk, the pickup comes at the runner with the world.
  if (TerrainController* terrain = TerrainController::Current(); terrain && !terrain->listShowTerrain.empty())
    if (tv::SceneObject* chunk = terrain->listShowTerrain.back().get()) piece.SetParent(chunk, true);
}

void HighItemsController::OnFixedStep() {
  if (Modules.statusGame != StatusGame::play) return;
  if (!FlyingPowerUp()) {
    // lockAllItem means no flight is under way. The first step after a flight clears the pickups
    // and sets it, so later steps on the ground skip the work.
    if (!lockAllItem) {
      ResetAllItems();
      lockAllItem = true;
    }
    return;
  }
  if (lockAllItem) {
    // A new flight: its coins start in the runner's lane rather than where the last flight left them.
    if (tv::SceneObject* runner = Modules.mainCharacter.get())
      indexLane = oldLane = std::clamp(tv::RoundToInt(runner->transform().position().x / kLaneWidth), -1, 1);
    lockAllItem = false;
  }
  // Power-ups and lane switches follow a coin laid on a run that goes on.
  if (StepCoinLane()) {
    StepPowerUps();
    StepLaneSwitch();
  }
}

bool HighItemsController::StepCoinLane() {
  if (listCoins.empty()) return false;
  // The index is a public field and the list can have any size, so it is brought into range before
  // use.
  oldIndexCoins = std::clamp(oldIndexCoins, 0, static_cast<int>(listCoins.size()) - 1);
  tv::SceneObject* last = listCoins[static_cast<size_t>(oldIndexCoins)].get();
  if (!last) return false;
  if (!last->activeSelf()) {
    // Nothing in the air (or the last coin was taken): a new run starts at the lane's centre.
    Lay(*last, kLaneWidth * static_cast<float>(indexLane));
    totalCoinLane = DrawRunLength();
    runCoinLane = 1;
    oldLane = indexLane;  // a fresh run has no half-way coin to lead into it
    return false;
  }
  // The last coin is the ruler for spacing. With the defaults of 50 and 5, the next coin waits
  // until this one has come to z 45 or nearer.
  if (last->transform().position().z > farMaxItems - distance) return false;
  int free = -1;
  for (size_t i = 0; i < listCoins.size(); ++i)
    if (!Active(listCoins[i]) && listCoins[i]) {
      free = static_cast<int>(i);
      break;
    }
  // With every coin out, nothing is counted and the next step tries again.
  if (free < 0) return false;
  float x = kLaneWidth * static_cast<float>(indexLane);
  if (oldLane != indexLane) {
    // A switch always has the middle lane (0) at one end, so half of the side lane's index is the
    // midpoint: 0 to 1 and 1 to 0 both give half a lane width to the right.
    x = kLaneWidth * 0.5f * static_cast<float>(indexLane != 0 ? indexLane : oldLane);  // between the lanes
    oldLane = indexLane;
  }
  Lay(*listCoins[static_cast<size_t>(free)].get(), x);
  oldIndexCoins = free;
  runCoinLane += 1;
  return true;
}

void HighItemsController::StepPowerUps() {
  // Runs once for each added coin and runCoinLane rises by one, so the equality holds at most once
  // per run and gives a single chance.
  if (runCoinLane != tv::RoundToInt(0.5f * rangeChange.x)) return;
  // Draws 0 to 99, so a percentItems of 5 wins on 0 to 4. A trampoline flight goes on even when
  // the draw is lost.
  const bool draw = tv::Random::Range(0, 100) < percentItems;
  if (!draw && !Modules.useJumper) return;
  candidates_.clear();
  for (size_t i = 0; i < listItems.size(); ++i) {
    if (!listItems[i] || Active(listItems[i])) continue;
    const TypeItems kind = KindOf(listItems[i]);
    if (!Modules.useJumper && (kind == TypeItems::jetpack || kind == TypeItems::hoverbike)) continue;
    candidates_.push_back(static_cast<int>(i));
  }
  const int count = Modules.useJumper ? 2 : tv::Random::Range(1, 3);
  // Too few free items means none are laid, rather than a smaller number.
  if (static_cast<int>(candidates_.size()) < count) return;
  int lanes[2] = {0, 0};
  if (count == 1) {
    lanes[0] = indexLane != 0 ? 0 : RandomSide();
  } else if (indexLane != 0) {
    // Coins in lane 1 put the items in lanes 0 and -1; coins in the middle put them on both sides.
    lanes[0] = 0, lanes[1] = -indexLane;
  } else {
    lanes[0] = -1, lanes[1] = 1;
  }
  for (int k = 0; k < count; ++k) {
    const int pick = tv::Random::Range(0, static_cast<int>(candidates_.size()));
    tv::SceneObject* item = listItems[static_cast<size_t>(candidates_[static_cast<size_t>(pick)])].get();
    // Removed once picked, so the second item cannot be the same piece.
    candidates_.erase(candidates_.begin() + pick);
    Lay(*item, kLaneWidth * static_cast<float>(lanes[k]));
  }
}

void HighItemsController::StepLaneSwitch() {
  if (runCoinLane < totalCoinLane) return;
  oldLane = indexLane;
  indexLane = indexLane == 0 ? RandomSide() : 0;
  totalCoinLane = DrawRunLength();
  // The count restarts at 1 before the new lane has a coin, so a drawn total of 15 is reached
  // after 14 more coins.
  runCoinLane = 1;
}

void HighItemsController::ResetAllItems() {
  for (auto* list : {&listCoins, &listItems})
    for (const tv::ObjectRef& ref : *list)
      if (tv::SceneObject* o = ref.get()) {
        // Disarmed before hiding, so the piece does nothing until Lay arms it again. It stays
        // under the chunk it rode on.
        if (auto* item = o->Get<ItemInformation>()) item->ResetItem();
        o->SetActive(false);
      }
}

void HighItemsController::PlayEffectCoin(tv::SceneObject& item) {
  for (const tv::ObjectRef& ref : listParCoins) {
    tv::SceneObject* o = ref.get();
    if (!o || !SparkleFree(*o)) continue;
    // Pieces fly in world space, so the sparkle is put where the pickup is rather than under it.
    o->SetActive(true);
    o->transform().SetPosition(item.transform().position());
    auto* p = o->Get<tv::ParticleSystem>();
    // Leftover pieces are cleared first, as an object switched off in mid-effect also counts as
    // free.
    p->Clear();
    p->Burst();
    return;
  }
}

void HighItemsController::PlayEffectEatCoins(tv::Vec3 point) {
  for (const tv::ObjectRef& ref : listParEatCoins) {
    tv::SceneObject* o = ref.get();
    auto* effect = o ? o->Get<PlayParticle>() : nullptr;
    if (!effect || effect->IsPlay()) continue;
    o->SetActive(true);
    o->transform().SetPosition(point);
    effect->Play(true);
    return;
  }
}

// Searches a pool separate from the coin effects, so a rush of coins cannot use up the item
// effects.
void HighItemsController::PlayEffectEatItems(tv::Vec3 point) {
  for (const tv::ObjectRef& ref : listParEatItems) {
    tv::SceneObject* o = ref.get();
    auto* effect = o ? o->Get<PlayParticle>() : nullptr;
    if (!effect || effect->IsPlay()) continue;
    o->SetActive(true);
    o->transform().SetPosition(point);
    effect->Play(false);
    return;
  }
}

}  // namespace game
