/*
 * Checks the parts of the game-state record that work without a bound store: unit and text
 * conversion, power-up durations and the values of a new record, then the calendar's conversion to
 * and from seconds. Most tests walk a table in one loop and print a text from the failing row.
 * They share no state, so they can run in any order.
 */
#include "core/modules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(Modules, SecondsToFixedSteps) {
  // The rate is 50 steps a second, so 3 seconds give 150, and a negative time keeps its sign.
  const struct { int seconds, steps; } cases[] = {{0, 0}, {1, 50}, {3, 150}, {-1, -50}};
  for (const auto& c : cases) EXPECT_EQ(ModulesState::SecondsToTimePerFrame(c.seconds), c.steps) << c.seconds;
}

TEST(Modules, PowerUpDurationByKindAndLevel) {
  using M = ModulesState;
  const struct {
    TypeItems kind;
    // A pointer to member lets each row name the level field its kind must read.
    int M::*level;
    int value;
    tv::Vec2 range;
    const char* why;
  } cases[] = {
      {TypeItems::hoverboard, &M::levelUpgradeSkis, 2, {16, 18}, "hoverboard uses its own range"},
      {TypeItems::sneaker, &M::levelUpgradePower, 10, {35, 40}, "sneakers at the top level"},
      {TypeItems::magnet, &M::levelUpgradeMagnet, 1, {8, 13}, "magnet"},
      {TypeItems::jetpack, &M::levelUpgradeRocket, 0, {5, 10}, "jetpack at level 0"},
      {TypeItems::xpoint, &M::levelUpgradeXPoint, 3, {14, 19}, "multiplier"},
      {TypeItems::hoverbike, &M::levelUpgradeCable, 4, {17, 22}, "hoverbike"},
      {TypeItems::trampoline, &M::levelUpgradeSkis, 2, {16, 18}, "unlisted kinds fall back to the hoverboard"},
      {TypeItems::coin, &M::levelUpgradeSkis, 2, {16, 18}, "even a coin"},
  };
  for (const auto& c : cases) {
    M m;
    // Every other level is high, so reading the wrong one shows.
    for (int M::*l : {&M::levelUpgradePower, &M::levelUpgradeMagnet, &M::levelUpgradeRocket,
                      &M::levelUpgradeXPoint, &M::levelUpgradeCable, &M::levelUpgradeSkis})
      m.*l = 9;
    // Set after the nines, or they would overwrite it. In these rows the range rises by 3 a level:
    // the hoverbike at level 4 gets 5 + 3 * 4 = 17 up to 22, the hoverboard at level 2 gets 10 + 3
    // * 2 = 16 up to 18.
    m.*c.level = c.value;
    EXPECT_EQ(m.GetTimeItemUse(c.kind), c.range) << c.why;
  }
}

// Each character adds its code minus that of '0' to ten times the value so far. In "-5" the minus
// counts as -3, so the result is -3 * 10 + 5 = -25; in "1.5" the point counts as -2, giving 8 and
// then 85.
TEST(Modules, IntParseFastNeverValidates) {
  const struct { const char* text; int value; } cases[] = {
      {"", 0}, {"0042", 42}, {"-5", -25}, {"1.5", 85}, {"2147483647", 2147483647},
      {"2147483648", -2147483647 - 1},  // wraps like 32-bit arithmetic
      {"99999999999999999999", 1661992959},
  };
  for (const auto& c : cases) EXPECT_EQ(ModulesState::IntParseFast(c.text), c.value) << c.text;
}

TEST(Modules, FreshRecordDefaults) {
  ModulesState m;
  EXPECT_EQ(m.statusGame, StatusGame::menu);
  // This is the bare record; the first profile load replaces the 10 keys with 0.
  EXPECT_EQ(m.totalKey, 10);
  EXPECT_EQ(m.totalHeadStart, 0);
  EXPECT_EQ(m.listHeroUnlock, std::vector<std::string>{"001"});
  EXPECT_EQ(m.timeUseSkis, (tv::Vec2{10, 12}));
  EXPECT_FLOAT_EQ(m.colorListLine.r, 235 / 255.f);
  EXPECT_EQ(m.KTCScenes, (tv::Vec2{480, 800}));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The pinned calendar of headless runs counts on the round trip across month, year and leap-day ends.
TEST(LocalClock, SecondsRoundTripAcrossCalendarEdges) {
  // 2028 has a 29 February, while 2100 has none although it divides by 4.
  const LocalDateTime cases[] = {
      {1970, 1, 1, 0, 0, 0}, {2026, 1, 1, 9, 0, 0}, {2028, 2, 29, 23, 59, 59},
      {2026, 12, 31, 23, 59, 59}, {2100, 3, 1, 0, 0, 1},
  };
  for (const LocalDateTime& t : cases) EXPECT_EQ(LocalDateTime::FromSeconds(t.ToSeconds()), t) << t.year << "-" << t.month;
  // One second after the last second of a year is the new year.
  EXPECT_EQ(LocalDateTime::FromSeconds(LocalDateTime{2026, 12, 31, 23, 59, 59}.ToSeconds() + 1),
            (LocalDateTime{2027, 1, 1, 0, 0, 0}));
}

}  // namespace
}  // namespace game
