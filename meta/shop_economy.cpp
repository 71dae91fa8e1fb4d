/*
 * Holds the shop's arithmetic and its table of counters, working directly on the global Modules. A
 * code is turned into a ShopCounter, which points at the live total; callers change the number
 * through it and then call save, as the two are separate steps. GrantBonus and RewardKeysSkis do
 * both themselves.
 */
#include "meta/shop_economy.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/random.h"

namespace game {

// The mystery box, code 3, falls to the default: its null value tells callers there is nothing to
// count.
ShopCounter SingleItemCounter(int codeItem) {
  ModulesState& m = Modules;
  switch (codeItem) {
    case 0: return {&m.totalCoin, 0, &ModulesState::SaveCoin};
    case 1: return {&m.totalKey, 0, &ModulesState::SaveKey};
    case 2: return {&m.totalSkis, m.maxHoverboard, &ModulesState::SaveSkis};
    case 4: return {&m.totalHeadStart, m.maxHeadstart, &ModulesState::SaveHeadStart};
    case 5: return {&m.totalScoreBooster, m.maxScorebooster, &ModulesState::SaveScoreBooster};
    default: return {};
  }
}

ShopCounter UpgradeLevel(int codeItem) {
  ModulesState& m = Modules;
  const int cap = m.maxLevelItem;
  switch (codeItem) {
    case 0: return {&m.levelUpgradeRocket, cap, &ModulesState::SaveLevelRocket};
    case 1: return {&m.levelUpgradePower, cap, &ModulesState::SaveLevelPower};
    case 2: return {&m.levelUpgradeMagnet, cap, &ModulesState::SaveLevelMagnet};
    case 3: return {&m.levelUpgradeXPoint, cap, &ModulesState::SaveLevelXPoint};
    case 4: return {&m.levelUpgradeCable, cap, &ModulesState::SaveLevelCable};
    case 5: return {&m.levelUpgradeSkis, cap, &ModulesState::SaveLevelSkis};
    default: return {};
  }
}

// Level 0 gives 250 x 2 = 500 and level 8 gives 250 x 512 = 128000. The cap is applied before the
// cast, since a huge double does not fit an int.
int UpgradePrice(int level, float maxCost) {
  // In doubles: a stored level of 40 must read as the cap, not as an overflowed shift.
  const double price = std::ldexp(250.0, std::max(level, 0) + 1);
  return static_cast<int>(std::min(price, static_cast<double>(maxCost)));
}

// The bounds are running sums, so the order of the tests matters: 40 + 20 = 60 ends the keys, and
// 60 + 15 = 75 ends the hoverboards.
BonusKind BonusKindForRoll(int r) {
  if (r < 40) return BonusKind::coins;
  if (r < 60) return BonusKind::keys;
  if (r < 75) return BonusKind::hoverboards;
  if (r < 90) return BonusKind::headStarts;
  return BonusKind::scoreBoosters;
}

int RoundHalfEven(float v) { return static_cast<int>(std::nearbyint(v)); }  // the default mode is to even

// The floor of 100 comes first, so a draw of 0 still pays 100; 350 becomes 3.5, then 4, then 400.
int RoundCoinReward(int n) {
  n = std::max(n, 100);
  return RoundHalfEven(static_cast<float>(n) / 100.f) * 100;
}

namespace {
// A cap of 0 or less means unlimited. With a cap of 9999, 9998 + 5 is cut from 10003 to 9999.
void AddCapped(int& total, int n, int cap) {
  total += n;
  if (cap > 0 && total > cap) total = cap;
}
}  // namespace

void GrantBonus(BonusKind kind, int n) {
  ModulesState& m = Modules;
  switch (kind) {
    case BonusKind::coins:
      m.totalCoin += n;
      m.SaveCoin();
      break;
    case BonusKind::keys:
      m.totalKey += n;
      m.SaveKey();
      break;
    case BonusKind::hoverboards:
      AddCapped(m.totalSkis, n, m.maxHoverboard);
      m.SaveSkis();
      break;
    case BonusKind::headStarts:
      AddCapped(m.totalHeadStart, n, m.maxHeadstart);
      m.SaveHeadStart();
      break;
    case BonusKind::scoreBoosters:
      AddCapped(m.totalScoreBooster, n, m.maxScorebooster);
      m.SaveScoreBooster();
      break;
  }
}

int CoinPackAmount(int level) {
  static constexpr int kCoins[] = {25000, 50000, 75000, 100000};
  return level >= 0 && level < 4 ? kCoins[level] : 0;
}

int KeyPackAmount(int level) {
  static constexpr int kKeys[] = {50, 100, 150};
  return level >= 0 && level < 3 ? kKeys[level] : 0;
}

void RewardKeysSkis() {
  ModulesState& m = Modules;
  if (m.itemBonusViewAds == "Skis") {
    // The bounds are stored as floats, so they are rounded to whole numbers before the draw.
    const int n = tv::Random::Range(RoundHalfEven(m.numberSkisBonus.x), RoundHalfEven(m.numberSkisBonus.y));
    AddCapped(m.totalSkis, n, m.maxHoverboard);
    m.SaveSkis();
  } else if (m.itemBonusViewAds == "Key") {
    m.totalKey += tv::Random::Range(RoundHalfEven(m.numberKeyBonus.x), RoundHalfEven(m.numberKeyBonus.y));
    m.SaveKey();
  }
}

}  // namespace game
