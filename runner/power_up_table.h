#pragma once
// The power-up table, content/items/power_ups.txt: how long the timed power-ups last and where each
// item model sits on each runner body.
//
//   # seconds at upgrade level 0 (each level adds Modules.timeAddPerLevel to both ends)
//   duration magnet 5 10
//   body N01 Hero001                        # a runner body and the template whose bones it has
//   mount ItemMagnet N01 ArmR at=0,-0.6,0.12 turn=0,0,90 scale=1,1,1
//
// Loaded once at boot by the PowerUpTable component of the loading scene, before the main scene copies
// the item templates: durations go to the game state, mounts to the templates' ItemAddHero. A bad line
// stops the game with "FILE:LINE: reason": an unknown kind, a range whose minimum is above its maximum,
// an unknown template or body, a bone the body does not have.
// Does not: mount anything (SetModelUseItem does, during the run).

#include <string>
#include <string_view>

#include "platform/scene/component.h"

namespace tv {
class World;
}

namespace game {

// Applies the table's text; false with "FILE:LINE: reason" (what came before the bad line is applied).
bool LoadPowerUpTable(tv::World& world, std::string_view text, const std::string& file, std::string* error);

class PowerUpTable : public tv::Component {
  TV_COMPONENT(PowerUpTable)
 public:
  std::string file = "items/power_ups.txt";  // under the content folder
  FIELDS(file)
  void OnCreate() override;
};

}  // namespace game
