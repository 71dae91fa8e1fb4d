#pragma once
// The taken mission and challenge inside a run: parsing the taken text, counting mission items and
// letters, the two run panels and the reward.
//
//   game::ResetMissions();              // at every run reset: the count starts again from zero
//   game::ResetChallenge();             // ... no letters, the reward drawn anew from its range
//   game::CountMissionItem();           // a mission item was picked up
//   game::CountChallengeItem(index);    // a letter pickup that showed the word's letter `index`
//   game::BonusMissionsChallenge(kind, "", amount, {});   // pays and shows the reward panel
//
// A mission or challenge is completed only within one run: the taken text moves to the "old" record
// (so the same offer is refused until the service offers another one or a new day begins), the taken
// record is emptied, both are saved, and the reward is paid at once.
//
// Reward kinds: 0 coins (at least 100, rounded to the nearest hundred, halves to even), 1 keys,
// 2 hoverboards (up to maxHoverboard), 3 head starts (up to maxHeadstart), 4 score boosters (up to
// maxScorebooster). A cap never takes away what the player already owns.
//
// Does not: fetch or choose offers (the mission and challenge dialogs do), or place the pickups (the
// track's item holders show a token only while one is taken).

#include <string>

#include "platform/scene/math.h"

namespace game {

inline constexpr int kRewardCoins = 0, kRewardKeys = 1, kRewardHoverboards = 2, kRewardHeadStarts = 3,
                     kRewardScoreBoosters = 4, kRewardKinds = 5;

// Parses Modules.dataMissionsUse / dataChallengeUse into the run's values; an empty record leaves
// them as they were.
void ResetMissions();
void ResetChallenge();

// The run panels: the item icon and "n/total"; the word with the collected letters in yellow.
void UpdateValueMissions();
void UpdateValueChallenge();

// One mission item picked up; true when it completed the mission.
bool CountMissionItem();
// A letter pickup that showed letter `indexText` of the word: counts only the next letter in order.
// True when it completed the challenge.
bool CountChallengeItem(int indexText);

// A coin reward as it is paid: at least 100, to the nearest hundred (halves to even).
int RoundMissionCoins(int amount);
// Pays `valueBonus` of kind `indexBonus`, saves the total and shows the reward panel. Returns what
// was added to the total (0 for an unknown kind or a negative amount). `pointShow` is not used.
int BonusMissionsChallenge(int indexBonus, const std::string& title, int valueBonus, tv::Vec3 pointShow);

}  // namespace game
