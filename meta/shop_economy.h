#pragma once
// The shop's rules, apart from its screens: what an item counts and where it stops, what an upgrade
// costs, what a mystery box draws, what a pack adds, and the free reward a watched video pays.
//
//   ShopCounter c = SingleItemCounter(5);          // score boosters: Modules.totalScoreBooster, cap 7
//   if (c.value && *c.value < c.cap) { ++*c.value; c.save(); }
//   int price = UpgradePrice(Modules.levelUpgradeMagnet, 256000);   // 500, 1000, ... 256000
//   BonusKind k = BonusKindForRoll(tv::Random::Range(0, 100));
//   int coins = RoundCoinReward(250);                                // 200: halves go to even
//
// Item codes (the shop's own numbering): 0 coins and 1 keys (shown only), 2 hoverboard, 3 mystery
// box (opened at once, no counter), 4 head start, 5 score booster. Upgrade codes: 0 jetpack,
// 1 power sneakers, 2 coin magnet, 3 2x multiplier, 4 hoverbike, 5 hoverboard.
//
// Does not: show anything, play sounds or take coins (the screens do, then save).

#include <string_view>

#include "core/modules.h"

namespace game {

// A counter of the profile with its cap and its writer; value is null for a code without one.
struct ShopCounter {
  int* value = nullptr;
  int cap = 0;  // 0: no cap
  void (ModulesState::*saver)() = nullptr;
  void save() const {
    if (saver) (Modules.*saver)();
  }
};

// The counter an item code adds to (hoverboards, head starts, score boosters; coins and keys for
// display); null for the mystery box and unknown codes.
ShopCounter SingleItemCounter(int codeItem);
// The level an upgrade code raises, capped at Modules.maxLevelItem; null for unknown codes.
ShopCounter UpgradeLevel(int codeItem);

// Price of the next level from `level`: 2^(level+1) x 250, never above maxCost (also for levels past
// the top, and for a negative level read from a damaged profile, which costs the first level's price).
int UpgradePrice(int level, float maxCost);

// The five rewards of a mystery box, in the order of its reward list.
enum class BonusKind { coins = 0, keys = 1, hoverboards = 2, headStarts = 3, scoreBoosters = 4 };
// r in 0..99: coins 40 %, keys 20 %, hoverboards 15 %, head starts 15 %, score boosters 10 %.
BonusKind BonusKindForRoll(int r);
// A coin reward: at least 100, in whole hundreds (halves to even: 250 -> 200, 350 -> 400).
int RoundCoinReward(int n);
// Nearest integer, halves to even (the game's one rounding rule).
int RoundHalfEven(float v);
// Adds n to the counter of a reward kind, cut to its cap, and saves it; coins and keys have no cap.
void GrantBonus(BonusKind kind, int n);

// Coins of coin pack 0..3 (25000 .. 100000) and keys of key pack 0..2 (50, 100, 150); 0 otherwise.
int CoinPackAmount(int level);
int KeyPackAmount(int level);

// The free reward Modules.itemBonusViewAds names ("Skis": 1 or 2 hoverboards with the defaults, up
// to Modules.maxHoverboard; "Key": 1 key), saved at once; any other name pays nothing.
void RewardKeysSkis();

}  // namespace game
