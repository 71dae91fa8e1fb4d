#include "world/chunk_map.h"

#include <gtest/gtest.h>

#include "platform/scene/world.h"
#include "world/barrier_controller.h"
#include "world/barrier_information.h"
#include "world/register_world.h"
#include "world/terrain_information.h"

namespace game {
namespace {

// Piece templates made in code, so the map compiler is tested without the renderer or physics.
class ChunkMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWorldComponents();
    for (const char* n : {"ChunkRoad", "ChunkDeck", "ChunkRampUp", "ChunkRampDown", "ChunkPlate", "ChunkSidewalk",
                          "ChunkHolderCoin", "ChunkHolderBarrierLow", "ChunkHolderBarrierHigh", "ChunkHolderBlock",
                          "ChunkHolderVehicle", "ChunkHolderPowerUp", "ChunkHolderKey", "ChunkHolderSpecial",
                          "ChunkGap", "ChunkGapSide", "ChunkGapEdge", "DecoLamp"})
      world.CreateTemplate(n);
  }
  tv::World world;
};

TEST_F(ChunkMapTest, CompilesGroundHoldersAndDecorations) {
  std::string error;
  tv::SceneObject* t = CompileChunk(world,
                                    "code T1 # a test chunk\n"
                                    "variants T2\npercent 25\nmenu no\n"
                                    "map\n"
                                    ".   .o  =\n"
                                    ".b  .o  =\n"
                                    "_   .   /\n"
                                    "deco\n"
                                    "DecoLamp both 0 every 10\n"
                                    "DecoLamp center 7 extra\n",
                                    "T1.txt", &error);
  ASSERT_TRUE(t) << error;
  auto* info = t->Get<TerrainInformation>();
  EXPECT_EQ(info->codeTerrain, "T1");
  EXPECT_EQ(info->lengthTerrain, 15);
  EXPECT_EQ(info->listTerrainRan, (std::vector<std::string>{"T2"}));
  EXPECT_EQ(info->percentRan, 25);
  EXPECT_FALSE(info->supportMenu);

  tv::SceneObject* ground = t->FindChild("Ground");
  // Left lane: two road rows merged over a drop; right: a ramp then a deck. Every lane and the sidewalks
  // are cut where a neighbour changes (the bend must move shared corners together), so the middle
  // lane's three rows of road are two pieces.
  tv::SceneObject* leftRoad = ground->FindChild("ChunkRoad_0_1");
  ASSERT_TRUE(leftRoad);
  EXPECT_EQ(leftRoad->transform().localPosition(), (tv::Vec3{-5, 0, 2.5f}));
  EXPECT_EQ(leftRoad->transform().localScale().z, 2);
  EXPECT_EQ(ground->FindChild("ChunkRoad_1_0")->transform().localScale().z, 1);
  EXPECT_EQ(ground->FindChild("ChunkRoad_1_1")->transform().localScale().z, 2);
  EXPECT_EQ(ground->FindChild("ChunkRampUp_2_0")->transform().localPosition(), (tv::Vec3{5, 0, -5}));
  EXPECT_EQ(ground->FindChild("ChunkDeck_2_1")->transform().localScale().z, 2);
  EXPECT_EQ(ground->FindChild("SidewalkLeft_1")->transform().localScale().z, 2);
  EXPECT_EQ(ground->children().size(), 9u);  // 5 pieces of ground and two sidewalks on each of 2 stretches
  // The gap is drawn apart from the ground: its pit, an edge at each end, walls against the pavement
  // and the middle lane.
  tv::SceneObject* gaps = t->FindChild("Gaps");
  ASSERT_TRUE(gaps);
  EXPECT_EQ(gaps->FindChild("ChunkGap_0_0")->transform().localPosition(), (tv::Vec3{-5, 0, -5}));
  EXPECT_EQ(gaps->FindChild("ChunkGapEdgeFar_0_0")->transform().localPosition().z, -2.5f);
  EXPECT_EQ(gaps->FindChild("ChunkGapEdgeNear_0_0")->transform().localPosition().z, -7.5f);
  EXPECT_EQ(gaps->children().size(), 5u);

  // Coin groups of two coins each and one barrier, on the surface of their cell.
  EXPECT_EQ(t->FindChild("Coins")->children().size(), 2u);
  EXPECT_EQ(t->Find("Coins/Coins_2_1")->children().size(), 2u);
  tv::SceneObject* barrier = t->FindChild("Displays")->children().at(0);
  EXPECT_EQ(barrier->transform().localPosition(), (tv::Vec3{-5, 0, 0}));
  // Lamps at 0 and 10 on both sides, the extra one under the reduced-effects holder.
  EXPECT_EQ(t->FindChild("Deco")->children().size(), 5u);
  EXPECT_EQ(info->objectTwoSide.get(), t->Find("Deco/Extra"));
}

TEST_F(ChunkMapTest, BadMapsStopWithFileAndLine) {
  const struct { const char* text; const char* error; } cases[] = {
      {"code A\nmap\n. . .\n. .\n", "bad.txt:4: ragged row: 2 cells, a row has 3 lanes"},
      {"code A\nmap\n. . . .\n", "bad.txt:3: ragged row: 4 cells"},
      {"code A\nmap\n. .q .\n", "bad.txt:3: unknown piece 'q' in cell '.q'"},
      {"code A\nmap\n. Q .\n", "bad.txt:3: unknown cell 'Q'"},
      {"code A\nmap\n. _o .\n", "bad.txt:3: a piece over no ground"},
      {"code A\nmap\n. . .\ndeco\nDecoTeapot left 2\n", "bad.txt:5: unknown piece 'DecoTeapot'"},
      {"code A\nmap\n. . .\ndeco\nDecoLamp up 2\n", "bad.txt:5: unknown side 'up'"},
      {"code A\nmap\n. . .\ndeco\nDecoLamp left 20\n", "bad.txt:5: decoration beyond the chunk's end"},
      {"code A\npercent 140\nmap\n. . .\n", "bad.txt:2: expected 'percent N' with N from 0 to 100"},
      {"code A\nspeed 3\nmap\n. . .\n", "bad.txt:2: unknown line 'speed'"},
      {"map\n. . .\n", "bad.txt:2: no code line"},
      {"code A\nmap\n", "bad.txt:2: no map rows"},
      {"code A/B\nmap\n. . .\n", "bad.txt:1: expected 'code NAME'"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CompileChunk(world, c.text, "bad.txt", &error), nullptr) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
  // Nothing of a rejected map is registered, so a corrected one compiles.
  std::string error;
  EXPECT_TRUE(CompileChunk(world, "code A\nmap\n. . .\n", "good.txt", &error)) << error;
  EXPECT_FALSE(CompileChunk(world, "code A\nmap\n. . .\n", "again.txt", &error));
  EXPECT_EQ(error, "again.txt:1: chunk code 'A' is used twice");
}

TEST(SceneSequence, ReadsCodesAndRejectsUnknownOnes) {
  const std::vector<std::string> known = {"D01", "D02"};
  std::vector<std::string> codes;
  std::string error;
  EXPECT_TRUE(ParseSceneSequence("# downtown\nD01 D02\n\nD02 # again\n", "s.txt", known, codes, &error));
  EXPECT_EQ(codes, (std::vector<std::string>{"D01", "D02", "D02"}));
  EXPECT_FALSE(ParseSceneSequence("D01\nD01 D09\n", "s.txt", known, codes, &error));
  EXPECT_EQ(error, "s.txt:2: unknown chunk code 'D09'");
  EXPECT_FALSE(ParseSceneSequence("# nothing\n", "s.txt", known, codes, &error));
  EXPECT_EQ(error, "s.txt:1: the sequence has no chunk");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Obstacle holders as content builds them: a controller on the piece, a collider child pointing back.
TEST(ChunkMapObstacles, BadObstacleContentStopsTheLoadAtItsRow) {
  enum class Fault { none, parentWithoutController, otherWithNothing, outsideTheLanes };
  const struct {
    const char* why;
    Fault fault;
    const char* expect;  // in the error; null: it compiles
  } cases[] = {
      {"a sound obstacle compiles", Fault::none, nullptr},
      {"a parentBarrier without a controller", Fault::parentWithoutController, "has no BarrierController"},
      {"an alternative with neither an obstacle nor pickups", Fault::otherWithNothing, "carries no obstacle"},
      {"a collider reaching past the kerb", Fault::outsideTheLanes, "outside the lanes"},
  };
  for (const auto& c : cases) {
    tv::World world;
    RegisterWorldComponents();
    for (const char* n : {"ChunkRoad", "ChunkSidewalk", "ChunkHolderCoin"}) world.CreateTemplate(n);
    tv::SceneObject* wall = world.CreateObject("Wall", world.Template("ChunkSidewalk"));
    auto* wallInfo = wall->Add<BarrierInformation>();
    wallInfo->isWallRight = true;
    wallInfo->neverDestroy = true;
    tv::SceneObject* piece = world.CreateTemplate("ChunkHolderBarrierLow");
    auto* ctrl = piece->Add<BarrierController>();
    tv::SceneObject* col = world.CreateObject("Collider", piece);
    col->transform().SetLocalScale({c.fault == Fault::outsideTheLanes ? 6.f : 4.f, 1.3f, 2.2f});
    auto* info = col->Add<BarrierInformation>();
    info->parentBarrier = piece->ref();
    if (c.fault == Fault::parentWithoutController) info->parentBarrier = world.CreateObject("Board", piece)->ref();
    if (c.fault == Fault::otherWithNothing) ctrl->objectOther = world.CreateObject("Nothing", piece)->ref();
    std::string error;
    tv::SceneObject* t = CompileChunk(world, "code T\nmap\n.   .   .\n.b  .   .\n", "T.txt", &error);
    if (!c.expect) {
      ASSERT_TRUE(t) << c.why << ": " << error;
      // The pavement's wall stands on the right in its template; the left one is mirrored.
      std::vector<BarrierInformation*> walls;
      t->GetAllInChildren(walls, true);
      int left = 0, right = 0;
      for (const BarrierInformation* w : walls) left += w->isWallLeft, right += w->isWallRight;
      EXPECT_EQ(left, 1) << c.why;
      EXPECT_EQ(right, 1) << c.why;
      continue;
    }
    EXPECT_FALSE(t) << c.why;
    EXPECT_EQ(error.rfind("T.txt:4: ", 0), 0u) << c.why << ": " << error;
    EXPECT_NE(error.find(c.expect), std::string::npos) << c.why << ": " << error;
    EXPECT_FALSE(world.Template("TerrainT", &error)) << c.why << ": nothing registered";
  }
}

}  // namespace
}  // namespace game
