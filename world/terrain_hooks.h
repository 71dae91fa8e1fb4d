#pragma once
// What the terrain asks of other parts of the game, as plain function slots they fill in when they
// start (null slots fall back as noted). Keeps world/ free of runner, dialog and translation headers.
//
//   game::TerrainHooks().heroGroundHeight = [] { return hero->GetGroundNear(); };

#include <string>

namespace game {

struct TerrainHookSlots {
  // The runner's ground height, stored with the resume point. Null: the runner object's height.
  float (*heroGroundHeight)() = nullptr;
  // The bonus-road banner (1 = the road starts, 2 = it turns round). Null: no banner.
  void (*showMessageBonusRoad)(int type) = nullptr;
  // Downloads the next rival's picture into the rival panel. Null: the panel keeps its placeholder.
  void (*loadRivalPicture)(const std::string& url) = nullptr;
};

TerrainHookSlots& TerrainHooks();

}  // namespace game
