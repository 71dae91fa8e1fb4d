// Power-ups on the test runner: the multiplier, the countdown panels and their slots, flights that
// replace each other, the lane a flying pickup puts the runner in, the hoverboard and the power-up table.
#include <gtest/gtest.h>

#include "runner/hero_test_fixture.h"
#include "runner/item_models.h"
#include "runner/panel_show_use_item.h"
#include "runner/power_up_hooks.h"
#include "runner/power_up_table.h"
#include "runner/run_physics.h"

namespace game::test {
namespace {

// Puts a container for countdown panels, hidden panel and model templates, and empty head-start
// and booster stocks on top of the plain test run. The tests start a power-up through the
// controller, step the world, then compare three views of it: the flags and counters in the global
// Modules, the panel found by its kind, and the model mounted under the runner. SetUp empties
// those stocks because an owned head start changes which slots the panels take.
class PowerUps : public HeroRun {
 public:
  void SetUp() override {
    HeroRun::SetUp();
    contain = world->CreateObject("containMesItems");
    Modules.containMesItems = contain;
    tv::SceneObject* models = world->CreateObject("Models");
    // The templates hang under an inactive parent, so they stay out of sight while the items made
    // from them can show.
    models->SetActive(false);
    Modules.panelShowEatItemsLeft = world->CreateObject("PanelLeft", models);
    Modules.panelShowEatItemsRight = world->CreateObject("PanelRight", models);
    // An item model mounted on the test runner's probe point.
    tv::SceneObject* rocket = world->CreateObject("Rocket", models);
    // The mount is keyed by body and bone: for body N01 the model goes on PointCheckRay, moved by
    // the given offset. The board below uses the same bone, so tests can look for mounted models
    // in one place.
    rocket->Add<ItemAddHero>()->SetupItem({"N01", "PointCheckRay", {0, 0.5f, -0.3f}, {}, {1, 1, 1}});
    Modules.itemRocket = rocket;
    tv::SceneObject* board = world->CreateObject("Board", models);
    board->Add<ItemAddHero>()->SetupItem({"N01", "PointCheckRay", {}, {}, {1, 1, 1}});
    hero->mySkis = board;
    Modules.totalHeadStart = 0;
    Modules.totalScoreBooster = 0;
  }
  // Null when no panel of that kind is up, which RunOut and several tests use as the sign that it
  // has ended.
  PanelShowUseItem* Panel(TypeItems t) { return FindPanel(t); }
  void ClearPanels() {
    // Loops over a copy of the child list, because destroying a panel may change the container's
    // own list during the walk.
    const std::vector<tv::SceneObject*> panels = contain->children();
    for (tv::SceneObject* c : panels) world->Destroy(c);
    Step();
  }
  // Null also when the model exists but is hidden, so a null result means "not showing", not
  // "destroyed".
  tv::SceneObject* Model(const char* name) { return GetActiveChild(runner, name); }
  // The last argument is false for a pickup and true for a bought item: a picked-up score booster
  // goes into stock, while a bought one raises the multiplier at once. `x` matters to flying
  // pickups, which choose the runner's lane from it.
  void Take(TypeItems t, float x = 0) { hero->RunFunctionItem(t, x, false); }
  // Steps until the panel of `t` has gone (its end ran), at most `frames`.
  void RunOut(TypeItems t, int frames = 2000) {
    // Gives up quietly at the frame limit, so the checks after the call have to prove that the
    // power-up ended.
    StepUntil([&] { return Panel(t) == nullptr; }, frames);
  }

  tv::SceneObject* contain = nullptr;
};

TEST_F(PowerUps, TheMultiplierRestartsWithoutDoublingAndBoughtBoostersStay) {
  Take(TypeItems::xpoint);
  EXPECT_EQ(Modules.xPointPlayer, 2);
  // Lets the count leave 0 first; otherwise the later check that it restarted at 0 would prove
  // nothing.
  Step(30);
  ASSERT_NE(Panel(TypeItems::xpoint), nullptr);
  EXPECT_GT(Panel(TypeItems::xpoint)->runTimeCool, 0);
  Take(TypeItems::xpoint);
  EXPECT_EQ(Modules.xPointPlayer, 2) << "a second x2 restarts the time, it does not double again";
  EXPECT_EQ(Panel(TypeItems::xpoint)->runTimeCool, 0);
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);
  EXPECT_EQ(Modules.xPointPlayer, 3);
  RunOut(TypeItems::xpoint);
  EXPECT_FALSE(Modules.useXPoint);
  // The end subtracts what the x2 added and does not halve: 3 - 1 = 2, where halving would lose
  // part of the bought booster.
  EXPECT_EQ(Modules.xPointPlayer, 2) << "the x2 is taken back, the bought +1 stays";
}

TEST_F(PowerUps, TimedPanelsPauseDuringAFlightAndTheFlightsOwnDoesNot) {
  Take(TypeItems::magnet);
  Step(12);
  const int before = Panel(TypeItems::magnet)->runTimeCool;
  Take(TypeItems::jetpack);
  EXPECT_TRUE(Modules.useRocket);
  Step(60);
  EXPECT_EQ(Panel(TypeItems::magnet)->runTimeCool, before) << "the magnet waits while the runner flies";
  EXPECT_GE(Panel(TypeItems::jetpack)->runTimeCool, 40);
  // Only the panel goes here. SetFallJumpHero holds the runner at the apex while a jetpack panel
  // exists, so the flight ends some frames later, after the normal hang, when the fall starts.
  Panel(TypeItems::jetpack)->RemovePanel(true);
  ASSERT_GE(StepUntil([] { return !Modules.useRocket; }, 600), 0) << "the flight ends once its panel is gone";
  // Waits for the landing as well, so the magnet's count is compared only once the runner is back
  // to normal running.
  StepUntil([&] { return hero->doneJumpHero; }, 600);
  Step(30);
  EXPECT_GT(Panel(TypeItems::magnet)->runTimeCool, before) << "and counts on after it";
  EXPECT_TRUE(Modules.useMagnet);
}

TEST_F(PowerUps, ATrampolineEndsAJetpackFlight) {
  Take(TypeItems::jetpack);
  ASSERT_NE(Model("Rocket"), nullptr);
  EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, Modules.speedAddUseRocket);
  Step(20);
  Take(TypeItems::trampoline);
  Step();
  EXPECT_FALSE(Modules.useRocket);
  EXPECT_EQ(Model("Rocket"), nullptr) << "the jetpack is taken off";
  EXPECT_TRUE(Modules.useJumper);
  EXPECT_FLOAT_EQ(Modules.speedAddMoreUse, 1) << "and its speed goes with it";
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runJumper);
  // The jetpack's panel must be gone too: HoverPanelShown does not ask which flight is on, so a
  // leftover panel would hold this jump at the apex and the wait would time out. With no panel,
  // the jump falls by itself after its hang.
  ASSERT_GE(StepUntil([] { return !Modules.useJumper; }, 900), 0) << "the trampoline lasts one jump";
}

TEST_F(PowerUps, AFlyingPickupPutsTheRunnerInItsLane) {
  struct Row {
    float x;
    int lane;
  } rows[] = {{1.4f, 0}, {1.6f, 1}, {-1.6f, -1}, {-1.4f, 0}, {4.9f, 1}, {-5, -1}, {0, 0}};
  for (const Row& r : rows) {
    hero->SetLaneFollowItem(r.x);
    EXPECT_EQ(hero->numberLaneNew, r.lane) << "x " << r.x;
    // The old lane has to follow as well, since JumpHero computes the runner's return point from
    // numberLaneOld. For x 1.6 both become 1 and the runner stands at 5; for 1.4 both stay 0.
    EXPECT_EQ(hero->numberLaneOld, r.lane) << "x " << r.x;
    EXPECT_FLOAT_EQ(x(), 5.f * static_cast<float>(r.lane)) << "x " << r.x;
  }
}

TEST_F(PowerUps, StockPickupsStopAtTheirCapsAndAreKept) {
  struct Row {
    TypeItems type;
    int ModulesState::*total;
    int ModulesState::*cap;
    int owned, capValue, after;
  } rows[] = {
      {TypeItems::hoverboard, &ModulesState::totalSkis, &ModulesState::maxHoverboard, 5, 5, 5},
      {TypeItems::hoverboard, &ModulesState::totalSkis, &ModulesState::maxHoverboard, 4, 5, 5},
      {TypeItems::headStart, &ModulesState::totalHeadStart, &ModulesState::maxHeadstart, 10, 10, 10},
      {TypeItems::scoreBooster, &ModulesState::totalScoreBooster, &ModulesState::maxScorebooster, 2, 7, 3},
  };
  for (const Row& r : rows) {
    // The member pointers let one loop cover different stocks: with 4 boards and a cap of 5 a
    // pickup gives 5, and with 5 it stays 5.
    Modules.*r.total = r.owned;
    Modules.*r.cap = r.capValue;
    Take(r.type);
    EXPECT_EQ(Modules.*r.total, r.after) << static_cast<int>(r.type);
  }
  Modules.totalKey = 0;
  Take(TypeItems::key);
  EXPECT_EQ(Modules.totalKey, 1);
}

// A practice run takes its pickups but keeps nothing of them; its power-ups still work.
TEST_F(PowerUps, APracticeRunKeepsNoStockPickups) {
  Modules.practiceSpeed = 70;
  // A full copy of the state, so the checks compare with whatever the run started with instead of
  // fixed numbers.
  const ModulesState before = Modules;
  for (TypeItems t : {TypeItems::key, TypeItems::hoverboard, TypeItems::headStart, TypeItems::scoreBooster,
                      TypeItems::mysteryBox})
    Take(t);
  EXPECT_EQ(Modules.totalKey, before.totalKey);
  EXPECT_EQ(Modules.totalSkis, before.totalSkis);
  EXPECT_EQ(Modules.totalHeadStart, before.totalHeadStart);
  EXPECT_EQ(Modules.totalScoreBooster, before.totalScoreBooster);
  EXPECT_EQ(Modules.totalMysteryBox, before.totalMysteryBox);
  Take(TypeItems::magnet);
  EXPECT_TRUE(Modules.useMagnet);
  hero->RunFunctionItem(TypeItems::scoreBooster, 0, true);  // a bought booster works in the run
  EXPECT_EQ(Modules.xPointPlayer, before.xPointPlayer + 1);
}

TEST_F(PowerUps, ADoubleTapRidesOneHoverboardAtATime) {
  Modules.totalSkis = 3;
  hero->UseSkis();
  EXPECT_TRUE(Modules.useSkis);
  EXPECT_EQ(Modules.totalSkis, 2);
  EXPECT_NE(Model("Skis"), nullptr);
  hero->UseSkis();
  EXPECT_EQ(Modules.totalSkis, 2) << "no second board while one is ridden";
  int boards = 0;
  // Counts on the mount bone itself, because Model returns a single match and would not reveal a
  // second board. The mounted copy is named "Skis", not "Board" like its template.
  for (tv::SceneObject* c : GetChildGameObject(runner, "PointCheckRay")->children())
    boards += c->name == "Skis" && c->activeSelf();
  EXPECT_EQ(boards, 1);
  RunOut(TypeItems::hoverboard);
  EXPECT_FALSE(Modules.useSkis);
  EXPECT_EQ(Model("Skis"), nullptr);
  Modules.totalSkis = 0;
  hero->UseSkis();
  EXPECT_FALSE(Modules.useSkis) << "none owned: nothing happens";
}

TEST_F(PowerUps, TheCarriedBoardShowsWhileBoardsAreOwnedAndNoneIsRidden) {
  tv::SceneObject* back = world->CreateObject("SkisBack", runner);
  auto* check = runner->Add<CheckUseSkis>();
  check->meshShowSkis = back;
  check->boneControllSkis = GetChildGameObject(runner, "PointCheckRay");  // where the test's boards go
  struct Row {
    const char* why;
    int owned;
    bool ride, fly;
    bool shown;
  } rows[] = {
      {"boards owned, none ridden", 3, false, false, true},
      {"none owned", 0, false, false, false},
      {"one ridden", 3, true, false, false},
      {"one ridden, hidden for a jetpack flight", 3, true, true, false},
  };
  for (const Row& r : rows) {
    // Riding spends one board, so one extra is added: a ridden row with 3 owned starts at 4 and
    // has 3 left when the carried board is checked.
    Modules.totalSkis = r.owned + (r.ride ? 1 : 0);
    if (r.ride) hero->UseSkis();
    if (r.fly) Take(TypeItems::jetpack);
    // CheckUseSkis needs frames to react to the new state before its mesh is read.
    Step(2);
    EXPECT_EQ(back->activeSelf(), r.shown) << r.why;
    if (PanelShowUseItem* p = Panel(TypeItems::jetpack)) p->RemovePanel(false);
    if (PanelShowUseItem* p = Panel(TypeItems::hoverboard)) p->RemovePanel(true);
    // The rows share one run, so the ride, the flight and the jump must all be over before the
    // next row sets its own state.
    StepUntil([&] { return !Modules.useSkis && !Modules.useRocket && hero->doneJumpHero; }, 900);
    Step(30);
  }
}

TEST_F(PowerUps, ABoardThatTakesACrashIsGoneWithItsPanel) {
  RegisterRunnerComponents();  // the crash reaches the boards through the power-up hooks
  hero->UseSkis();
  // The stock is not set in this test, so this stops it early if the run began without a board to
  // ride.
  ASSERT_TRUE(Modules.useSkis);
  PowerUpHooks().removeHoverboardPanels();
  Step(30);
  EXPECT_EQ(Panel(TypeItems::hoverboard), nullptr);
  EXPECT_FALSE(Modules.useSkis);
  EXPECT_EQ(Model("Skis"), nullptr);
  // The hooks are global; emptying them keeps this registration from reaching later tests.
  PowerUpHooks() = {};
}

TEST_F(PowerUps, TheGuideTakesItsHoverboardStepFromTheDoubleTap) {
  struct Row {
    const char* why;
    int step, headStarts;
    bool rides;
    int stepAfter;
    const char* guideAfter;
  } rows[] = {
      {"before the swipes are done the board waits", 2, 0, false, 2, "YES"},
      {"at its step, with no head start, the guide ends", 4, 0, true, 5, "NO"},
      {"with a head start it goes on to the head-start button", 4, 2, true, 5, "YES"},
  };
  for (const Row& r : rows) {
    Start();
    // Rebuilds the container and models for the new row. It also zeroes the head starts, so the
    // row's own count has to be set after it.
    SetUp();
    Modules.gameGuide = "YES";
    // MoveUp moves the guide from step 2 to 3, so at 2 the swipe lessons are still under way and a
    // double tap must neither ride nor advance. At 4 it rides and moves on to 5.
    Modules.stepGuide = r.step;
    Modules.totalHeadStart = r.headStarts;
    hero->UseSkis();
    EXPECT_EQ(Modules.useSkis, r.rides) << r.why;
    EXPECT_EQ(Modules.stepGuide, r.stepAfter) << r.why;
    EXPECT_EQ(Modules.gameGuide, r.guideAfter) << r.why;
  }
}

TEST_F(PowerUps, PanelsTakeTheirSlotsInTwoColumns) {
  struct Row {
    const char* why;
    int headStarts;
    std::vector<TypeItems> kinds;
    std::vector<int> slots;
  } rows[] = {
      {"two side by side, the third a row up on the left", 0,
       {TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint}, {0, 1, 2}},
      {"a head start owned keeps them in the right column", 1, {TypeItems::sneaker, TypeItems::magnet}, {1, 3}},
      {"the same kind again is the same panel", 0, {TypeItems::magnet, TypeItems::magnet}, {0, 0}},
  };
  for (const Row& r : rows) {
    ClearPanels();
    Modules.totalHeadStart = r.headStarts;
    for (size_t i = 0; i < r.kinds.size(); ++i) {
      SetPanelShowItem(r.kinds[i], "");
      ASSERT_NE(Panel(r.kinds[i]), nullptr) << r.why;
      // Even slots form the left column and odd ones the right, with the row being slot / 2: slot
      // 2 is left, one row up, and slots 1 and 3 are both right.
      EXPECT_EQ(Panel(r.kinds[i])->numberSlot, r.slots[i]) << r.why;
    }
  }
  // A panel that goes lets the ones above it in its column drop a row.
  ClearPanels();
  Modules.totalHeadStart = 0;
  for (TypeItems t : {TypeItems::sneaker, TypeItems::magnet, TypeItems::xpoint}) SetPanelShowItem(t, "");
  Panel(TypeItems::sneaker)->DestroyPanel();
  // Dropping a row lowers the slot by 2, so 2 becomes 0, while the magnet in the right column
  // keeps 1. No frame is stepped in between: the slots move within DestroyPanel.
  EXPECT_EQ(Panel(TypeItems::xpoint)->numberSlot, 0);
  EXPECT_EQ(Panel(TypeItems::magnet)->numberSlot, 1) << "the other column stays";
}

TEST_F(PowerUps, PowerUpsMidRunCreateNothingOnceTheRunHasStarted) {
  Modules.poolOthers = world->CreateObject("PoolOthers");
  hero->PrepareItems();  // what the start of a run does
  // Counted after PrepareItems, since the objects it creates belong to the start of the run and
  // not to its middle.
  const size_t objects = world->objectCount();
  // The first lap shows that the prepared objects are enough, the second that used ones can be
  // taken again.
  for (int lap = 0; lap < 2; ++lap) {
    Take(TypeItems::jetpack);
    Take(TypeItems::xpoint);
    hero->UseSkis();
    // Timed panels pause during a flight, so the jetpack's panel is removed first; otherwise the
    // two waits below would also have to outlast the whole flight.
    Panel(TypeItems::jetpack)->RemovePanel(true);
    RunOut(TypeItems::xpoint);
    RunOut(TypeItems::hoverboard);
    StepUntil([] { return !Modules.useRocket; }, 900);
  }
  EXPECT_EQ(world->objectCount(), objects) << "panels and models come back from hiding";
  EXPECT_EQ(Model("Rocket"), nullptr);
}

TEST_F(PowerUps, AChallengeLetterShowsThePanelForAMomentWhileLettersRemain) {
  tv::SceneObject* panel = world->CreateObject("panelChallenge");
  panel->SetActive(false);
  Modules.panelChallenge = panel;
  Modules.listTextRequire = {"R", "U", "N"};
  Modules.listTextColect = {"R"};
  Take(TypeItems::challenge);
  EXPECT_TRUE(panel->activeSelf());
  // 120 frames make the 2 s, and 5 more leave room for rounding.
  Step(2 * 60 + 5);
  EXPECT_FALSE(panel->activeSelf()) << "hidden again 2 s later";
  Modules.listTextColect = {"R", "U", "N"};
  Take(TypeItems::challenge);
  EXPECT_FALSE(panel->activeSelf()) << "the word is complete: nothing to show";
}

TEST_F(PowerUps, ACrashTakesThePanelsButNotThePowerUps) {
  Take(TypeItems::magnet);
  Modules.statusGame = StatusGame::over;
  Step(2);
  EXPECT_EQ(Panel(TypeItems::magnet), nullptr);
  // A run-out clears its power-up's flag, as the multiplier test shows, so removal after a crash
  // must not go through that same ending.
  EXPECT_TRUE(Modules.useMagnet) << "the continue clears it";
}

TEST(PowerUpTable, BadLinesStopTheLoadWithTheirPlace) {
  tv::World world;
  Modules = ModulesState{};
  tv::SceneObject* runner = world.CreateTemplate("Runner");
  // Hand sits below Arm, so the loading row also proves that a bone is found deeper than the
  // runner's direct children.
  world.CreateObject("Hand", world.CreateObject("Arm", runner));
  world.CreateTemplate("Magnet");
  struct Row {
    const char* text;
    const char* error;  // "" when the table loads
  } rows[] = {
      {"duration magnet 5 10\nbody N01 Runner\nmount Magnet N01 Hand at=0,1,0\n", ""},
      {"duration magnet 10 5\n", "t.txt:1: duration range out of order"},
      {"# durations\nduration rocketShoe 5 10\n", "t.txt:2: unknown timed power-up 'rocketShoe'"},
      {"body N01 Runner\nmount Magnet N01 Foot\n", "t.txt:2: unknown bone 'Foot'"},
      {"mount Magnet N02 Hand\n", "t.txt:1: unknown body 'N02'"},
      {"body N01 Runner\nmount Magnet N01 Hand at=1,2\n", "t.txt:2: bad option 'at=1,2'"},
      {"speed magnet 5\n", "t.txt:1: unknown line 'speed'"},
      {"body N01 ../../secrets\n", "t.txt:1: bad template name '../../secrets'"},
  };
  for (const Row& r : rows) {
    std::string error;
    const bool ok = LoadPowerUpTable(world, r.text, "t.txt", &error);
    EXPECT_EQ(ok, std::string(r.error).empty()) << r.text << error;
    // rfind with position 0 tests for a prefix, so an error may carry more detail after the
    // expected text. The empty prefix of the loading row matches anything; that row is judged by
    // `ok`.
    EXPECT_EQ(error.rfind(r.error, 0), 0u) << "got: " << error;
  }
  // These values come from the first row and are read after the failing ones, so they also show
  // that a rejected line changes nothing: "duration magnet 10 5" must not leave 10 here.
  EXPECT_EQ(Modules.timeUseMagnet.x, 5);
  SetupItemBody mount;
  ASSERT_TRUE(world.Template("Magnet")->Get<ItemAddHero>()->Find("N01", &mount));
  EXPECT_EQ(mount.nameBoneAdd, "Hand");
  EXPECT_EQ(mount.localPoint.y, 1);
  // Modules outlives this test's world, so it is reset to keep the loaded values out of other
  // tests.
  Modules = ModulesState{};
}

}  // namespace
}  // namespace game::test
