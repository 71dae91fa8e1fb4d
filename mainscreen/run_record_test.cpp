// The run's record steps: the continue's doubling price, the run end's saves, the sensitivity step.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/modules.h"
#include "mainscreen/run_continue.h"
#include "mainscreen/run_record.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/item_information.h"

namespace game {
namespace {

class RunRecord : public ::testing::Test {
 protected:
  void SetUp() override { Modules = ModulesState{}; }
  void TearDown() override { Modules = ModulesState{}; }
  tv::World world;
};

TEST_F(RunRecord, EachContinueInARunCostsTwiceTheOneBefore) {
  Modules.totalKey = 5;
  Modules.statusGame = StatusGame::over;
  struct Step {
    bool paid;
    int keysLeft;
    int timeSaveMe;
  } steps[] = {
      {true, 4, 1},   // 1 key
      {true, 2, 2},   // 2 keys
      {false, 2, 2},  // 4 needed, 2 held: refused, nothing changes
  };
  for (const Step& s : steps) {
    Modules.statusGame = StatusGame::over;
    EXPECT_EQ(HandleReborn(), s.paid);
    EXPECT_EQ(Modules.totalKey, s.keysLeft);
    EXPECT_EQ(Modules.timeSaveMe, s.timeSaveMe);
    EXPECT_EQ(Modules.statusGame, s.paid ? StatusGame::play : StatusGame::over);
  }
  ModulesResetGame();  // a new run starts at one key again
  EXPECT_EQ(RebornCost(Modules.timeSaveMe), 1);
}

// A paid continue clears the obstacles and pickups around the runner, but not the route markers
// the track needs, an obstacle that must never go, or anything out of reach.
TEST_F(RunRecord, AContinueClearsTheWayButKeepsWhatTheTrackNeeds) {
  tv::SceneObject* runner = world.CreateObject("Hero");
  Modules.mainCharacter = runner->ref();
  Modules.speedGame = 1;
  Modules.totalKey = 1;
  auto barrier = [&](const char* name, float z, bool neverDestroy) {
    tv::SceneObject* piece = world.CreateObject(name);
    piece->transform().SetPosition({0, 0, z});
    piece->Add<BarrierController>();
    tv::SceneObject* col = world.CreateObject("Collider", piece);
    col->SetActive(false);
    col->Add<tv::BoxCollider>();
    auto* info = col->Add<BarrierInformation>();
    info->parentBarrier = piece->ref();
    info->neverDestroy = neverDestroy;
    col->SetActive(true);
    return piece;
  };
  auto pickup = [&](const char* name, float z, TypeItems kind) {
    tv::SceneObject* o = world.CreateObject(name);
    o->transform().SetPosition({0, 0, z});
    o->SetActive(false);
    o->Add<tv::SphereCollider>()->isTrigger = true;
    o->Add<ItemInformation>()->typeItem = kind;
    o->SetActive(true);
    return o;
  };
  struct Case {
    tv::SceneObject* object;
    bool stays;
  } cases[] = {
      {barrier("NearBarrier", 10, false), false},
      {barrier("Wall", 12, true), true},
      {barrier("FarBarrier", Modules.rangeReborn * 2, false), true},
      {pickup("Coin", 8, TypeItems::coin), false},
      {pickup("Gate", 14, TypeItems::nextGate), true},
      {pickup("TunnelEnd", 16, TypeItems::endTunner), true},
  };
  Modules.statusGame = StatusGame::over;
  ASSERT_TRUE(HandleReborn());
  for (const Case& c : cases) EXPECT_EQ(c.object->activeSelf(), c.stays) << c.object->name;
}

TEST_F(RunRecord, TheContinuePriceNeverWrapsAround) {
  struct Case {
    int timeSaveMe, cost;
  } cases[] = {{0, 1}, {1, 2}, {3, 8}, {10, 1024}, {30, 1 << 30}, {31, 1 << 30}, {200, 1 << 30}};
  for (const Case& c : cases) EXPECT_EQ(RebornCost(c.timeSaveMe), c.cost) << c.timeSaveMe;
}

TEST_F(RunRecord, ARunEndKeepsTheCoinsAndOnlyAStrictlyBetterScore) {
  struct Case {
    const char* why;
    float score;
    float best;
  } cases[] = {
      {"a better score is the new best", 250, 250},
      {"an equal score is not a new best", 100, 100},
      {"a lower one leaves the best alone", 40, 100},
  };
  for (const Case& c : cases) {
    Modules = ModulesState{};
    Modules.totalScore = 100;
    Modules.totalCoin = 7;
    Modules.coinPlayer = 30;
    Modules.scorePlayer = c.score;
    HandleGameOver();
    EXPECT_FLOAT_EQ(Modules.totalScore, c.best) << c.why;
    EXPECT_EQ(Modules.totalCoin, 37) << c.why;
    EXPECT_TRUE(Modules.showScorePlay) << c.why;
  }
}

// The screen a run end opens, which the offer's last step lays out ahead: the new best's beats the
// boxes', and a practice run opens none.
TEST_F(RunRecord, TheRunEndsScreenIsTheNewBestsThenTheBoxesThenTheLeaderboards) {
  struct Case {
    const char* why;
    float score;
    int boxes;
    bool practice;
    SceneRef ModulesState::*screen;  // null: none
  } cases[] = {
      {"a new best, boxes or not", 250, 2, false, &ModulesState::containHighScore},
      {"an equal score with boxes", 100, 1, false, &ModulesState::containOpenBox},
      {"neither", 40, 0, false, &ModulesState::containAchievement},
      {"a practice run", 250, 2, true, nullptr},
  };
  for (const Case& c : cases) {
    Modules = ModulesState{};
    Modules.totalScore = 100;
    Modules.scorePlayer = c.score;
    Modules.totalMysteryBox = c.boxes;
    Modules.practiceRun = c.practice;
    EXPECT_EQ(ResultScreenFor(Modules), c.screen ? &(Modules.*c.screen) : nullptr) << c.why;
  }
}

TEST_F(RunRecord, TheFirstRunBonusIsGivenOnce) {
  ShowBonusFirst();
  EXPECT_EQ(Modules.totalCoin, 5000);
  EXPECT_EQ(Modules.bonusFirst, 1);
  ShowBonusFirst();  // the board is unlocked already: not listed twice
  EXPECT_EQ(std::count(Modules.listSkisUnlock.begin(), Modules.listSkisUnlock.end(), "002"), 1);
}

// An item-buy button as the run's panel builds it: only its item code matters to the lock.
class ButtonItemBuy : public tv::Component {
  TV_COMPONENT(ButtonItemBuy)
 public:
  std::string codeItem;
  FIELDS(codeItem)
};

TEST_F(RunRecord, TheHeadStartLockShowsOnTheHeadStartButtonOnly) {
  tv::SceneObject* contain = world.CreateObject("containButtonBuy");
  Modules.containButtonBuy = contain;
  tv::SceneObject* locks[2];
  const char* codes[] = {"headStart", "scoreBooster"};
  for (int i = 0; i < 2; ++i) {
    tv::SceneObject* button = world.CreateObject(codes[i], contain);
    button->Add<ButtonItemBuy>()->codeItem = codes[i];
    locks[i] = world.CreateObject("IconLock", button);
    world.CreateObject("Chain", locks[i])->SetActive(false);
  }
  struct Step {
    bool allow;
    bool headStartLocked;
  } steps[] = {{false, true}, {false, true}, {true, false}, {false, true}};
  for (const Step& st : steps) {
    SetAllowHoverbike(st.allow);
    EXPECT_EQ(Modules.allowUseHoverbike, st.allow);
    EXPECT_EQ(locks[0]->children()[0]->activeSelf(), st.headStartLocked);
    EXPECT_FALSE(locks[1]->children()[0]->activeSelf());  // the booster's lock is not this one's business
  }
}

TEST_F(RunRecord, SensitivityShortensOrLengthensTheSwipe) {
  struct Case {
    int sensitivity, offset;
  } cases[] = {{0, 10}, {60, -2}, {100, -10}, {50, 0}, {55, -1}, {45, 1}};
  for (const Case& c : cases) EXPECT_EQ(SensitivityOffset(c.sensitivity), c.offset) << c.sensitivity;
}

}  // namespace
}  // namespace game
