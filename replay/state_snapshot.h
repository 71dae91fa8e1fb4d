#pragma once
// The game state's plain values as exact texts by name, and back: what a recorded run starts from.
//
//   std::vector<std::pair<std::string, std::string>> values;
//   game::SnapshotGameState(values);          // every plain field of Modules (floats to the bit)
//   ... later, in this world or a fresh one ...
//   game::RestoreGameState(values);           // fields of those names take those values again
//
// Does not: touch handles, clips or scene references (they belong to the loaded scene) or the web
// service's addresses (the launch's own), or complain
// about a name this build no longer has (it is skipped, so an older recording still loads).

#include <string>
#include <utility>
#include <vector>

namespace game {

void SnapshotGameState(std::vector<std::pair<std::string, std::string>>& out);
// Returns how many values were taken; a value that does not read for its field is skipped.
int RestoreGameState(const std::vector<std::pair<std::string, std::string>>& values);

}  // namespace game
