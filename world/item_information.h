#pragma once
// ItemInformation: one pickup lying on the track (a coin, a key, a power-up, a box, a token) or a route
// marker. Chunks re-arm their pickups each time they are placed; a pickup decides then whether it
// shows, and hands its place to its alternative when it does not.
//
//   item->CallStart();     // armed: shown (maybe with its children still hidden) or swapped out
//   ... each fixed step: spins, hides once behind the runner, pops in when near enough ...
//   item->ResetItem();     // collected or cleared: disarmed, its model straightened
//
// Coins and flight pickups (heightItem) arm with their children hidden and pop in, with a sparkle,
// when they come within Modules.rangeShowCoin ahead of the runner. Ground pickups vanish while the
// runner flies on a jetpack or hoverbike; flight pickups wait for a flight before they pop in.
// Mission and challenge tokens take their model when armed and hide while nothing is taken.
//
// Does not: collect itself (the runner's trigger does, and the power-up code applies it), move
// toward a magnet (MoveToMagnet does), or spin children other than meshShow.

#include <string>

#include "core/game_enums.h"
#include "platform/scene/component.h"

namespace game {

class ItemInformation : public tv::Component {
  TV_COMPONENT(ItemInformation)
 public:
  TypeItems typeItem = TypeItems::coin;
  int percentShow = 100;     // chance of showing when armed, in percent
  tv::ObjectRef objectOther; // shown instead when this one does not show
  tv::ObjectRef pointFllow;  // a point the runner's camera may follow (route markers)
  tv::ObjectRef meshShow;    // the spinning model
  float speedRotate = 50;    // degrees per second about the vertical axis
  bool heightItem = false;   // lies at flight height
  std::string valueText;     // challenge token: its letter
  int indexText = -1;        // challenge token: its place in the challenge word
  bool checkShowItems = false;  // children hidden, waiting to pop in
  bool startNow = false;        // armed
  FIELDS(typeItem, percentShow, objectOther, pointFllow, meshShow, speedRotate, heightItem, valueText, indexText,
         checkShowItems, startNow)
  METHODS(CallStart, ResetItem)

  void CallStart();
  void ResetItem();
  void OnFixedStep() override;

  // True for the kinds that pop in (coins and flight pickups).
  bool PopsIn() const { return typeItem == TypeItems::coin || heightItem; }
  // True while a magnet pulls this pickup.
  bool BeingPulled() const;
  // The first child is active: the pickup has popped in (or never hid).
  bool FirstChildShown() const;

 private:
  void ShowAlternative();
  bool TakeTokenModel();
  void UpdateShowItems();
};

// The run's coin text shows Modules.coinPlayer (in place, so a steady run allocates nothing).
void ShowCoinCount();

// Arms an alternative piece the way obstacles and pickups hand over: its obstacle mover, else its
// pickup, else each direct child's pickup (each activated first).
void ArmAlternative(tv::SceneObject& other);

}  // namespace game
