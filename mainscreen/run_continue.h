#pragma once
// The paid continue after a crash: 1 key for the first in a run, then 2, 4, 8 ...
//
//   if (!game::HandleReborn()) OpenNotEnoughKeys();   // false: too few keys, nothing changed
//
// Does not: open any dialog (the continue dialogs call this), or reset the price (the run reset does).

namespace game {

bool HandleReborn();

}  // namespace game
