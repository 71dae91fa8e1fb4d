#pragma once
// The power-up calls a crash or a pickup makes, as slots the power-ups fill in when they start
// (runner/ has no power-ups of its own yet). Null slots fall back as noted.
//
//   game::PowerUpHooks().runFunctionItem = [](game::TypeItems t, float x, bool) { ... };

#include "core/game_enums.h"

namespace game {

struct PowerUpHookSlots {
  // Starts or counts what a pickup gives. Null: nothing.
  void (*runFunctionItem)(TypeItems type, float itemX, bool fromBuy) = nullptr;
  // Ends the hoverboard by removing its countdown panels. Null: the hoverboard flag is cleared.
  void (*removeHoverboardPanels)() = nullptr;
  // The sparks of a hoverboard riding up a wall on the left (true) or right. Null: none.
  void (*playSparksSkis)(bool left) = nullptr;
  // Ends the bonus road: 0 fell off it, 1 crashed on it. Null: nothing (the run goes on).
  void (*setDownBonusRoad)(int why) = nullptr;
};

PowerUpHookSlots& PowerUpHooks();

}  // namespace game
