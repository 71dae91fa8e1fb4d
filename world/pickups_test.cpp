// Pickups: whether they show when armed, when they pop in and go, the flight coin lanes and the three
// magnets. Pickups are built in code: a root with an ItemInformation and a sphere trigger, and a child
// "Model" that pops in.
#include <gtest/gtest.h>

#include <set>

#include "core/modules.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/random.h"
#include "platform/scene/world.h"
#include "world/chunk_map.h"
#include "world/high_items_controller.h"
#include "world/item_information.h"
#include "world/magnet_controller.h"
#include "world/register_world.h"
#include "world/terrain_information.h"

namespace game {
namespace {

// Each test starts in play, without the guide, in a world of its own. Modules is global and
// outlives a test, so it is reset before and after; flags such as useRocket or useMagnet that a
// test sets need no cleanup of their own.
class Pickups : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.gameGuide = "NO";
    Modules.statusGame = StatusGame::play;
    tv::Random::Seed(11);
    RegisterWorldComponents();
    runner = world.CreateObject("Runner");
    Modules.mainCharacter = runner;
  }
  void TearDown() override { Modules = ModulesState{}; }

  // Builds a pickup that is shown but not armed: a test must call CallStart for the showing rules
  // to apply. Model is created first so that it is the first child, which Popped looks at, and
  // meshShow points to the same object.
  ItemInformation* Pickup(TypeItems type, tv::Vec3 at, bool height = false, tv::SceneObject* parent = nullptr) {
    tv::SceneObject* o = world.CreateObject("Pickup", parent);
    o->transform().SetPosition(at);
    o->Add<tv::SphereCollider>()->isTrigger = true;
    tv::SceneObject* model = world.CreateObject("Model", o);
    auto* item = o->Add<ItemInformation>();
    item->typeItem = type;
    item->heightItem = height;
    item->meshShow = model;
    return item;
  }
  // Shown and Popped differ: an armed pickup that is still far off has an active object while its
  // Model is hidden.
  static bool Shown(ItemInformation* i) { return i->object().activeSelf(); }
  static bool Popped(ItemInformation* i) { return i->FirstChildShown(); }
  void Step(int n = 1) {
    // One step is 0.02 s of game time, so a magnet's 0.1 s between scans lasts five steps.
    for (int k = 0; k < n; ++k) world.Step(0.02f);
  }

  tv::World world;
  tv::SceneObject* runner = nullptr;
};

// Each row arms a new pickup under its own state and expects startNow to match what is shown. The
// menu rows pin the edge of the clear stretch: 30 is still inside, 31 is past it. The two jetpack
// rows differ in heightItem alone.
TEST_F(Pickups, ArmingDecidesWhetherAPickupShows) {
  struct Row {
    const char* why;
    StatusGame status;
    float z;
    bool height, rocket, guide;
    TypeItems type;
    bool shown;
  } rows[] = {
      {"a coin ahead in play", StatusGame::play, 40, false, false, false, TypeItems::coin, true},
      {"the guide keeps the track clear", StatusGame::play, 40, false, false, true, TypeItems::coin, false},
      {"the menu's stretch stays clear", StatusGame::menu, 30, false, false, false, TypeItems::coin, false},
      {"past the menu's stretch", StatusGame::menu, 31, false, false, false, TypeItems::coin, true},
      {"a ground coin vanishes during a jetpack ride", StatusGame::play, 40, false, true, false, TypeItems::coin, false},
      {"a flight coin is kept during a jetpack ride", StatusGame::play, 40, true, true, false, TypeItems::coin, true},
      {"a mission token without a mission", StatusGame::play, 40, false, false, false, TypeItems::missions, false},
      {"nothing arms after a crash", StatusGame::over, 40, false, false, false, TypeItems::key, false},
  };
  for (const Row& r : rows) {
    Modules.statusGame = r.status;
    Modules.useRocket = r.rocket;
    Modules.gameGuide = r.guide ? "YES" : "NO";
    ItemInformation* item = Pickup(r.type, {0, 1, r.z}, r.height);
    item->CallStart();
    EXPECT_EQ(Shown(item), r.shown) << r.why;
    EXPECT_EQ(item->startNow, r.shown) << r.why;
  }
}

TEST_F(Pickups, APickupThatDoesNotShowHandsOverToItsAlternative) {
  ItemInformation* item = Pickup(TypeItems::sneaker, {0, 1, 40});
  ItemInformation* other = Pickup(TypeItems::magnet, {0, 1, 40});
  // Switched off first, so that being shown afterwards can come from the hand-over alone.
  other->object().SetActive(false);
  // At 0 percent the pickup always gives way, whatever the random draw.
  item->percentShow = 0;
  item->objectOther = other->object().ref();
  item->CallStart();
  EXPECT_FALSE(Shown(item));
  EXPECT_TRUE(Shown(other));
  EXPECT_TRUE(other->startNow) << "the alternative is armed as well as shown";
}

TEST_F(Pickups, ACoinPopsInWithinRangeAheadAndGoesBehindTheRunner) {
  tv::SceneObject* chunk = world.CreateObject("Chunk");
  // The coin hangs under the chunk at 60, so moving the chunk carries the coin along, as the track
  // does in a run.
  ItemInformation* coin = Pickup(TypeItems::coin, {0, 1, 60}, false, chunk);
  coin->CallStart();
  ASSERT_TRUE(Shown(coin));
  EXPECT_FALSE(Popped(coin)) << "armed with its look hidden";
  // The rows are successive places of one coin, so their order matters: once popped in it stays
  // so, even on the last row, where its object is hidden.
  struct Row {
    float z;
    bool popped, shown;
  } rows[] = {
      {60, false, true},   // too far ahead
      {50.5f, false, true},
      {50, true, true},    // pops in on the first step within 50
      {-9.5f, true, true}, // behind, not yet far enough to go
      {-10, true, false},  // 10 behind: gone
  };
  for (const Row& r : rows) {
    // The chunk moves by the difference from the coin's 60: for z = 50 it goes to -10.
    chunk->transform().SetPosition({0, 0, r.z - 60});
    Step();
    EXPECT_EQ(Popped(coin), r.popped) << "z " << r.z;
    EXPECT_EQ(Shown(coin), r.shown) << "z " << r.z;
  }
}

TEST_F(Pickups, AFlightCoinWaitsForAFlightToPopIn) {
  ItemInformation* coin = Pickup(TypeItems::coin, {0, 21, 40}, true);
  coin->CallStart();
  // At 40 the coin is already within the 50 at which one pops in, so the missing flight alone
  // keeps it hidden.
  Step(3);
  EXPECT_FALSE(Popped(coin)) << "no flight: it stays hidden";
  Modules.useJumper = true;
  Step();
  EXPECT_TRUE(Popped(coin));
}

// The flight spawner with a small pool, laid on no chunk (no terrain in this test).
class FlightLanes : public Pickups {
 protected:
  void SetUp() override {
    Pickups::SetUp();
    tv::SceneObject* pool = world.CreateObject("PoolOthers");
    // The pool sleeps while its lists are filled, so the spawner wakes with 40 coins and four
    // items in place.
    pool->SetActive(false);
    high = pool->Add<HighItemsController>();
    // This test loads no templates, so their names are cleared and the pool is filled by hand
    // below.
    high->templateCoin.clear();
    high->templateParCoin.clear();
    high->templateParEatCoin.clear();
    high->templateParEatItem.clear();
    for (int i = 0; i < 40; ++i) {
      ItemInformation* c = Pickup(TypeItems::coin, {}, true, pool);
      c->object().SetActive(false);
      high->listCoins.push_back(c->object().ref());
    }
    // Two power-ups and two flights, so a test can tell whether flights were among the candidates.
    for (TypeItems t : {TypeItems::sneaker, TypeItems::magnet, TypeItems::jetpack, TypeItems::hoverbike}) {
      ItemInformation* p = Pickup(t, {}, true, pool);
      p->object().SetActive(false);
      high->listItems.push_back(p->object().ref());
    }
    pool->SetActive(true);
    Modules.poolOthers = pool;
  }
  std::vector<ItemInformation*> ActiveItems() {
    std::vector<ItemInformation*> out;
    for (const tv::ObjectRef& r : high->listItems)
      if (r->activeSelf()) out.push_back(r->Get<ItemInformation>());
    return out;
  }
  HighItemsController* high = nullptr;
};

TEST_F(FlightLanes, RunsLastFifteenToTwentyNineCoins) {
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) {
    high->StepLaneSwitch();  // runCoinLane 0 < total: nothing; forced below
    // A run of coins ends when its count reaches its total, so setting them equal forces a switch
    // on the next call. The new run starts counting at 1, not 0.
    high->runCoinLane = high->totalCoinLane;
    high->StepLaneSwitch();
    seen.insert(high->totalCoinLane);
    EXPECT_EQ(high->runCoinLane, 1);
  }
  // The set is ordered, so its first and last entries are the shortest and longest run drawn. Both
  // ends must turn up in the 400 draws, which the fixed seed makes repeatable.
  EXPECT_EQ(*seen.begin(), 15);
  EXPECT_EQ(*seen.rbegin(), 29);
}

TEST_F(FlightLanes, AFlightsCoinsStartInTheRunnersLane) {
  // The old lane is the left one and the runner is in the right one, at x = 5, so a coin laid by
  // the stale index would not lie at 5.
  high->indexLane = -1;  // where the last flight left off
  runner->transform().SetPosition({5, 20, 0});
  Modules.useCable = true;
  high->OnFixedStep();
  // oldIndexCoins is the pool index of the coin laid last.
  EXPECT_FLOAT_EQ(high->listCoins[static_cast<size_t>(high->oldIndexCoins)]->transform().position().x, 5);
  Modules.useCable = false;
  // Ending the flight clears nothing by itself; the next step notices that no flight runs, hides
  // the pool and sets lockAllItem.
  high->OnFixedStep();
  EXPECT_TRUE(high->lockAllItem);
  for (const tv::ObjectRef& c : high->listCoins) EXPECT_FALSE(c->activeSelf()) << "cleared once the flight is over";
}

TEST_F(FlightLanes, TheFirstCoinAfterALaneSwitchLiesHalfwayBetweenTheLanes) {
  Modules.useRocket = true;
  // No power-ups, so coins are all that gets laid.
  high->percentItems = 0;
  // Both indexes start in the middle lane, so the change to lane 1 below is the one switch seen:
  // (0 + 5) / 2 = 2.5 for the first coin, then 5.
  high->indexLane = 0, high->oldLane = 0;
  high->OnFixedStep();  // the run's first coin
  high->totalCoinLane = 2;
  high->indexLane = 1;  // the switch to the right lane
  std::vector<float> xs;
  for (int k = 0; k < 3; ++k) {
    // A new coin is laid once the last one has come close enough, so the last one is moved by
    // hand. Its x becomes 0 as well, which shows that the next coin's x comes from the lanes and
    // not from the coin before it.
    high->listCoins[static_cast<size_t>(high->oldIndexCoins)]->transform().SetPosition({0, 0, 40});  // came closer
    const int before = high->oldIndexCoins;
    high->StepCoinLane();
    // Without this a step that laid nothing would read the same coin twice and blame the lane
    // rule.
    ASSERT_NE(high->oldIndexCoins, before);
    xs.push_back(high->listCoins[static_cast<size_t>(high->oldIndexCoins)]->transform().position().x);
  }
  EXPECT_EQ(xs, (std::vector<float>{2.5f, 5, 5}));
}

// The run's seventh coin must bring nothing and its eighth must bring power-ups, placed in lanes
// other than the coins'. Thirty trials per row let the random choice vary.
TEST_F(FlightLanes, PowerUpsComeBesideTheRunAtItsEighthCoin) {
  struct Row {
    const char* why;
    bool trampoline;
    int lane;
    // 0 means the number is not fixed; then at least one item is still required.
    size_t count;
    bool flightsAmong;
  } rows[] = {
      {"a trampoline always gets two, the flights among the candidates", true, 0, 2, true},
      {"on a jetpack one or two, never another flight", false, 1, 0, false},
  };
  for (const Row& r : rows) {
    high->ResetAllItems();
    Modules.useJumper = r.trampoline;
    Modules.useRocket = !r.trampoline;
    high->percentItems = 100;
    high->indexLane = r.lane;
    std::set<int> lanes;
    bool flight = false;
    for (int trial = 0; trial < 30; ++trial) {
      // Hides the items of the last trial; otherwise they would be counted as coming before the
      // eighth coin.
      high->ResetAllItems();
      high->runCoinLane = 7;
      high->StepPowerUps();
      EXPECT_TRUE(ActiveItems().empty()) << "not before the eighth coin: " << r.why;
      high->runCoinLane = 8;  // round(15 / 2) with halves to even
      high->StepPowerUps();
      const auto items = ActiveItems();
      if (r.count) {
        EXPECT_EQ(items.size(), r.count) << r.why;
      }
      EXPECT_GE(items.size(), 1u) << r.why;
      for (ItemInformation* i : items) {
        // Lanes lie 5 apart, so x = -5, 0 or 5 gives lane -1, 0 or 1.
        const int lane = static_cast<int>(i->transform().position().x / 5);
        EXPECT_NE(lane, r.lane) << "never in the coins' lane: " << r.why;
        lanes.insert(lane);
        flight |= i->typeItem == TypeItems::jetpack || i->typeItem == TypeItems::hoverbike;
      }
    }
    // The flag gathers over all trials: a trampoline must have offered a flight at least once, a
    // jetpack not even once.
    EXPECT_EQ(flight, r.flightsAmong) << r.why;
  }
}

// Magnets: the runner at the origin with a magnet mount 1 above it; coins popped in around.
class Magnets : public Pickups {
 protected:
  // The magnet is placed relative to the runner, so with the runner at y = 4 it hangs at y = 5.
  MagnetController* Mount(TypeMagnet type) {
    tv::SceneObject* m = world.CreateObject("Magnet", runner);
    m->transform().SetLocalPosition({0, 1, 0});
    auto* magnet = m->Add<MagnetController>();
    magnet->typeMagnet = type;
    return magnet;
  }
  ItemInformation* Coin(tv::Vec3 at) {
    // Each coin gets a chunk of its own, so a test can see it leave that parent and come back to
    // it.
    ItemInformation* c = Pickup(TypeItems::coin, at, false, world.CreateObject("Chunk"));
    c->CallStart();
    // Scans take coins that have popped in, and popping in happens during a step, so the coin must
    // live through one first.
    Step();  // pops in: within range ahead
    return c;
  }
};

// The sneaker rows that pull nothing keep the coin within the reach of 10, so distance cannot be
// the cause. The magnet is at y = 5: a coin at {5, 1, -1} is about 6.5 away and fails on its lane,
// one at {0, 1, 2} about 4.5 away and fails for being ahead.
TEST_F(Magnets, EachMagnetReachesWhatItShould) {
  struct Row {
    const char* why;
    TypeMagnet type;
    tv::Vec3 runner, coin;
    bool magnetRuns;
    bool pulled;
  } rows[] = {
      {"the magnet pulls a coin in the next lane", TypeMagnet::magnet, {0, 0, 0}, {5, 1, 3}, false, true},
      {"and one ahead", TypeMagnet::magnet, {0, 0, 0}, {0, 1, 8}, false, true},
      {"but not beyond its reach", TypeMagnet::magnet, {0, 0, 0}, {0, 1, 14}, false, false},
      {"sneakers gather a coin jumped over", TypeMagnet::sneaker, {0, 4, 0}, {0, 1, -1}, false, true},
      {"not one in the next lane", TypeMagnet::sneaker, {0, 4, 0}, {5, 1, -1}, false, false},
      {"not one ahead", TypeMagnet::sneaker, {0, 4, 0}, {0, 1, 2}, false, false},
      {"sneakers rest while the magnet runs", TypeMagnet::sneaker, {0, 4, 0}, {0, 1, -1}, true, false},
      {"a hoverboard gathers like the sneakers", TypeMagnet::hoverboard, {0, 4, 0}, {0, 1, -1}, false, true},
  };
  for (const Row& r : rows) {
    Modules.useMagnet = r.magnetRuns;
    runner->transform().SetPosition(r.runner);
    // Coins lie ahead when armed (so they pop in), then the test puts them where the row says.
    ItemInformation* coin = Coin({r.coin.x, r.coin.y, 5});
    coin->transform().SetPosition(r.coin);
    // The magnet is mounted after the coin's step and move; mounted earlier, it could scan during
    // that step and pull the coin from the wrong place.
    MagnetController* magnet = Mount(r.type);
    magnet->Scan();
    EXPECT_EQ(ActivePull(coin->object()) != nullptr, r.pulled) << r.why;
    // Removes the magnet and ends any pull, so neither reaches into the next row.
    world.Destroy(&magnet->object());
    if (MoveToMagnet* pull = ActivePull(coin->object())) pull->DestroyMe();
  }
}

TEST_F(Magnets, APulledCoinFliesInAndCountsOnce) {
  MagnetController* magnet = Mount(TypeMagnet::magnet);
  // At 0.5 a step, five steps bring the coin from 6 to about 3.5. About 12 steps take it within
  // 0.3 of the magnet, well inside the 25 run here.
  magnet->speedMove = 0.5f;
  magnet->radiusEnd = 0.3f;
  ItemInformation* coin = Coin({0, 1, 6});
  // Read before the scan, because a pull changes the parent.
  tv::SceneObject* chunk = coin->object().parent();
  magnet->Scan();
  ASSERT_TRUE(coin->BeingPulled());
  EXPECT_NE(coin->object().parent(), chunk) << "it leaves its chunk while pulled";
  Step(5);
  EXPECT_GT(coin->transform().position().z, 3) << "a pull, not a jump";
  Step(20);
  EXPECT_EQ(Modules.coinPlayer, 1);
  EXPECT_FALSE(Shown(coin));
  EXPECT_FALSE(coin->BeingPulled());
  EXPECT_EQ(coin->object().parent(), chunk) << "back under its chunk for the next lap";
  // The magnet goes on scanning during these steps; a collected coin must not be caught and
  // counted again.
  Step(20);
  EXPECT_EQ(Modules.coinPlayer, 1);
}

TEST_F(Magnets, ACoinWhoseMagnetIsGoneIsPutBackHidden) {
  MagnetController* magnet = Mount(TypeMagnet::magnet);
  ItemInformation* coin = Coin({0, 1, 8});
  magnet->Scan();
  world.Destroy(&magnet->object());
  // One step at the default speed of 0.1 cannot cover the distance of 8, so the coin goes because
  // its target is gone, not because it arrived.
  Step();
  EXPECT_FALSE(Shown(coin));
  EXPECT_EQ(Modules.coinPlayer, 0);
}

TEST_F(Pickups, AHoldersAlternativesWaitAmongTheChunksReplacementsAndOneShowsAtATime) {
  // CompileChunk needs these road templates by name, so empty ones are enough to build a chunk.
  for (const char* n : {"ChunkRoad", "ChunkSidewalk"}) world.CreateTemplate(n);
  // A power-up holder that never shows itself: the first alternative shows half the time, else the second.
  tv::SceneObject* holder = world.CreateTemplate("ChunkHolderPowerUp");
  tv::SceneObject* alternatives = world.CreateObject("Insteads", holder);
  auto make = [&](tv::SceneObject* o, TypeItems t, int percent) {
    auto* item = o->Add<ItemInformation>();
    item->typeItem = t;
    item->percentShow = percent;
    return item;
  };
  ItemInformation* first = make(holder, TypeItems::sneaker, 0);
  tv::SceneObject* alt1 = world.CreateObject("Alt1", alternatives);
  tv::SceneObject* alt2 = world.CreateObject("Alt2", alternatives);
  first->objectOther = alt1;
  // The chances form a chain: the holder at 0 always passes on, the first alternative takes half
  // the placements, and the second, at 100, takes what is left. So exactly one shows each time.
  make(alt1, TypeItems::magnet, 50)->objectOther = alt2;
  make(alt2, TypeItems::jetpack, 100);
  std::string error;
  tv::SceneObject* proto = CompileChunk(world, "code P1\nmap\n.   .p  .\n", "P1.txt", &error);
  ASSERT_TRUE(proto) << error;
  tv::SceneObject* chunk = world.Instantiate(proto);
  chunk->transform().SetPosition({0, 0, 40});
  auto* info = chunk->Get<TerrainInformation>();
  info->GetStart();
  ASSERT_EQ(info->listDisplays.size(), 1u);
  ASSERT_EQ(info->listInsteads.size(), 2u) << "both alternatives moved among the replacement pieces";
  std::set<TypeItems> seen;
  // Forty placements of the same chunk, each starting from what the last one left shown, so a
  // piece that was not hidden again would raise the count to 2.
  for (int placement = 0; placement < 40; ++placement) {
    info->Restart(false);
    int shown = 0;
    // Both lists are counted, since the holder is among the displays and its alternatives are
    // among the replacements.
    for (const auto* list : {&info->listDisplays, &info->listInsteads})
      for (const tv::ObjectRef& piece : *list)
        if (piece->activeSelf()) {
          ++shown;
          seen.insert(piece->Get<ItemInformation>()->typeItem);
        }
    EXPECT_EQ(shown, 1) << "placement " << placement;
  }
  // The sneaker must be missing from the set: the holder itself never shows.
  EXPECT_EQ(seen, (std::set<TypeItems>{TypeItems::magnet, TypeItems::jetpack}));
}

TEST(PickupTemplates, AnUnknownKindStopsTheLoadWithItsPlace) {
  tv::World world;
  // Registered first so that ItemInformation is a known type and the load fails on the field's
  // value, not on the component.
  RegisterWorldComponents();
  std::string error;
  EXPECT_FALSE(world.LoadSceneFromText(
      "T", R"({"objects": [{"name": "P", "components": [{"type": "ItemInformation", "typeItem": "rocketShoe"}]}]})",
      &error, "Pickups.json"));
  // The message has to carry the file, the bad value and the field, so whoever edits the content
  // can find the entry.
  EXPECT_NE(error.find("Pickups.json"), std::string::npos) << error;
  EXPECT_NE(error.find("rocketShoe"), std::string::npos) << error;
  EXPECT_NE(error.find("typeItem"), std::string::npos) << "the place names the field: " << error;
}

}  // namespace
}  // namespace game
