#pragma once
// HighItemsController: on the pickups object that survives scene loads (Modules.poolOthers). It lays
// the coin lanes at flight height while the runner flies (jetpack, hoverbike, trampoline) and keeps the
// pools of collection effects.
//
//   auto* high = game::HighItemsController::Of();        // the one on Modules.poolOthers, or null
//   high->PlayEffectEatCoins(coin->transform().position());
//   high->ResetAllItems();                               // run reset: every flight pickup hidden
//
// During a flight it lays one coin per fixed step at most (the first run in the runner's lane), `distance` apart, at z = farMaxItems in the
// lane of the current run; a run of coins lasts rangeChange.x .. rangeChange.y - 1 coins and then
// moves between the middle and a side lane, the first coin after a switch halfway between the two.
// Halfway through the shortest run it may put one or two power-ups in the lanes the coins leave free
// (always two, jetpacks and hoverbikes among them, on a trampoline). Laid pickups ride the newest
// chunk of the track so they move with the world.
//
// The pools are built once at creation from the templates named below when the lists are empty, so
// a run creates nothing; an effect asked for while all of its pool plays is dropped.
// Does not: collect anything (the runner does), or lay pickups outside play.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

class HighItemsController : public tv::Component {
  TV_COMPONENT(HighItemsController)
 public:
  float heighItems = 27;
  float farMaxItems = 50;
  tv::Vec2 rangeChange{15, 30};
  int percentItems = 5;
  std::vector<tv::ObjectRef> listCoins;
  std::vector<tv::ObjectRef> listItems;
  std::vector<tv::ObjectRef> listParCoins;
  std::vector<tv::ObjectRef> listParEatCoins;
  std::vector<tv::ObjectRef> listParEatItems;
  bool lockAllItem = true;
  int oldIndexCoins = 0;
  int runCoinLane = 0;
  int totalCoinLane = 15;
  int indexLane = 0;
  int oldLane = 0;
  float distance = 5;
  // Pool building: templates and sizes, used at creation for every list that is still empty.
  std::string templateCoin = "PickupFlightCoin";
  int countCoins = 24;
  std::vector<std::string> templateItems;  // one flight power-up of each name
  std::string templateParCoin = "EffectSparkleCoin";
  int countParCoins = 8;
  std::string templateParEatCoin = "EffectEatCoin";
  int countParEatCoins = 6;
  std::string templateParEatItem = "EffectEatItem";
  int countParEatItems = 3;
  FIELDS(heighItems, farMaxItems, rangeChange, percentItems, listCoins, listItems, listParCoins, listParEatCoins,
         listParEatItems, lockAllItem, oldIndexCoins, runCoinLane, totalCoinLane, indexLane, oldLane, distance,
         templateCoin, countCoins, templateItems, templateParCoin, countParCoins, templateParEatCoin,
         countParEatCoins, templateParEatItem, countParEatItems)
  METHODS(ResetAllItems)

  // The controller on Modules.poolOthers, or null.
  static HighItemsController* Of();
  // The most pickups it can have out at once, all of them riding one chunk at worst.
  size_t MostLaid() const { return listCoins.size() + listItems.size(); }

  void OnCreate() override;
  void OnFixedStep() override;

  void ResetAllItems();
  // Sparkle on a pickup that pops in.
  void PlayEffectCoin(tv::SceneObject& item);
  // Collection effects (sound and particles) at a point.
  void PlayEffectEatCoins(tv::Vec3 point);
  void PlayEffectEatItems(tv::Vec3 point);

  // The step's parts, for tests. StepCoinLane is true when it laid a coin of the current run.
  bool StepCoinLane();
  void StepPowerUps();
  void StepLaneSwitch();

 private:
  void BuildPools();
  void Lay(tv::SceneObject& piece, float x);
  int DrawRunLength() const;
  std::vector<int> candidates_;  // scratch for the power-up draw, sized at creation
};

// True while the runner flies on a power-up (jetpack, hoverbike or trampoline).
bool FlyingPowerUp();

}  // namespace game
