#pragma once
// The run state and the kinds of pickups and items, shared by every part of the game.
// Values are fixed: saved data, scene files and dumps rely on them (dumps and
// scene files use the names).

#include <cstdint>

#include "platform/scene/reflect.h"

namespace game {

// Run state, one value at a time in Modules.statusGame.
enum class StatusGame : std::int32_t {
  menu = 0,
  start = 1,
  play = 2,
  pause = 3,  // never entered: pausing freezes the global time scale instead
  flyScene = 4,
  over = 5,
  bonusEffect = 6,
  stop = 7,
};

// Pickup and item kinds; nextGate, startTunner and endTunner are track markers.
enum class TypeItems : std::int32_t {
  coin = 0,
  key = 1,
  sneaker = 2,
  magnet = 3,
  jetpack = 4,
  trampoline = 5,
  xpoint = 6,
  hoverboard = 7,
  scoreBooster = 8,
  headStart = 9,
  mysteryBox = 10,
  hoverbike = 11,
  balloon = 12,
  missions = 13,
  challenge = 14,
  nextGate = 15,
  roadBonus = 16,
  boxBonus = 17,
  startTunner = 18,
  endTunner = 19,
};

}  // namespace game

TV_ENUM(game::StatusGame, menu, start, play, pause, flyScene, over, bonusEffect, stop)
TV_ENUM(game::TypeItems, coin, key, sneaker, magnet, jetpack, trampoline, xpoint, hoverboard, scoreBooster,
        headStart, mysteryBox, hoverbike, balloon, missions, challenge, nextGate, roadBonus, boxBonus,
        startTunner, endTunner)
