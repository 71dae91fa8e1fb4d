#include "world/terrain_controller.h"

#include <gtest/gtest.h>

#include "core/modules.h"
#include "platform/render/camera.h"
#include "platform/scene/random.h"
#include "world/terrain_test_rig.h"

namespace game {
namespace {

using testing::ChunkSpec;
using testing::TerrainRig;

std::vector<ChunkSpec> FiveUnitChunks() { return {{"A"}, {"B"}, {"C"}, {"D"}, {"E"}, {"F"}}; }

TEST(TerrainWindow, FourChunksLaidEndToEndFromTheStoredPoint) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  rig.terrain->ResetTerrain();
  EXPECT_EQ(rig.ShownZ(), (std::vector<float>{0, 5, 10, 15}));
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"A", "B", "C", "D"}));
  EXPECT_EQ(rig.terrain->runCodeTerrain, 4);
  // Chunks of different lengths touch end to end.
  TerrainRig mixed({{"L", 50}, {"S", 10}}, {{"L", "S", "L", "S"}});
  Modules.pointRunTerrain = -7;
  mixed.terrain->ResetTerrain();
  EXPECT_EQ(mixed.ShownZ(), (std::vector<float>{-7, 23, 53, 83}));
}

TEST(TerrainWindow, RecyclesOneChunkOnTheFirstFrameItIsFarEnoughBehind) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::play;
  Modules.speedGame = 1;
  rig.terrain->numEditSpeed = 1;
  // 17.4 units: the first chunk's centre is at -17.4, above -17.5: kept.
  rig.terrain->StepWorld(17.4f);
  EXPECT_EQ(rig.ShownCodes().front(), "A");
  rig.terrain->StepWorld(0.1f);
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"B", "C", "D", "E"}));
  EXPECT_FALSE(rig.pool->Chunk(0, 0)->activeSelf());
  // However far the world moves in one frame, one chunk goes.
  rig.terrain->StepWorld(100);
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"C", "D", "E", "F"}));
  // The sequence repeats from its start.
  rig.terrain->StepWorld(100);
  rig.terrain->StepWorld(100);
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"E", "F", "A", "B"}));
}

TEST(TerrainWindow, NothingMovesOutsidePlayAndTheGameOverSlideStops) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::menu;
  rig.terrain->StepWorld(1);
  EXPECT_EQ(rig.ShownZ().front(), 0);
  Modules.statusGame = StatusGame::over;
  for (int i = 0; i < 100; ++i) rig.terrain->StepWorld(1 / 60.f);
  // 0.25 a frame until the first chunk is past 3: thirteen frames, 3.25.
  EXPECT_TRUE(Modules.runGameOverEffect);
  EXPECT_FLOAT_EQ(rig.ShownZ().front(), 3.25f);
}

TEST(TerrainScore, GrowsWithDistanceAndShowsSevenDigits) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::play;
  Modules.speedGame = 1;
  Modules.xPointPlayer = 2;
  rig.terrain->numEditSpeed = 10;
  rig.terrain->StepWorld(0.5f);
  EXPECT_FLOAT_EQ(Modules.scorePlayer, 10);
  // No score while the guide runs.
  Modules.gameGuide = "YES";
  rig.terrain->StepWorld(0.5f);
  EXPECT_FLOAT_EQ(Modules.scorePlayer, 10);

  const struct { float score; const char* text; } cases[] = {
      {0, "0000000"}, {2.5f, "0000002"}, {3.5f, "0000004"}, {1234.4f, "0001234"}, {12345678, "12345678"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatScore(c.score), c.text) << c.score;
}

TEST(TerrainSpeed, StepsToTheCapThenStops) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::play;
  Modules.maxSpeedGame = 1.5f;
  Modules.speedGame = 1.4995f;  // less than one step below the cap
  rig.terrain->UpdateSpeedMap();
  EXPECT_GT(Modules.speedGame, 1.5f);
  EXPECT_TRUE(rig.terrain->IsInvoking("UpdateSpeedMap"));
  rig.terrain->CancelInvoke("UpdateSpeedMap");
  rig.terrain->UpdateSpeedMap();
  EXPECT_EQ(Modules.speedGame, 1.5f);
  EXPECT_FALSE(rig.terrain->IsInvoking("UpdateSpeedMap"));
  // Outside play it only re-arms.
  Modules.statusGame = StatusGame::menu;
  Modules.speedGame = 1;
  rig.terrain->UpdateSpeedMap();
  EXPECT_EQ(Modules.speedGame, 1);
  EXPECT_TRUE(rig.terrain->IsInvoking("UpdateSpeedMap"));
}

TEST(TerrainSpeed, TimedStepsInPlayReachTheCap) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  Modules.statusGame = StatusGame::play;
  Modules.speedGame = 0.78f;
  rig.terrain->stepSpeedMove = 0.1f;
  rig.terrain->ResetTerrain();
  for (int i = 0; i < 60 * 40; ++i) rig.Frame();
  EXPECT_EQ(Modules.speedGame, Modules.maxSpeedGame);
  EXPECT_FALSE(rig.terrain->IsInvoking("UpdateSpeedMap"));
}

TEST(TerrainVariants, RolledByChanceAndNeverFromTheNextStretch) {
  // X may stand in for A; the pooled X sits at position 5, outside the protected window.
  std::vector<ChunkSpec> chunks = {{"A", 5, {"X"}, 100}, {"B"}, {"C"}, {"D"}, {"X"}};
  TerrainRig rig(chunks, {{"A", "B", "C", "D", "B", "X"}});
  Modules.indexRunTerrain = 0;
  rig.terrain->ResetTerrain();
  EXPECT_EQ(rig.ShownCodes().front(), "X") << "percentRan 100 always takes an idle variant";
  // Once that X is shown, the next A falls back to itself.
  Modules.indexRunTerrain = 0;
  rig.terrain->maxShowTerrainFront = rig.terrain->originMaxShowFront = 6;
  rig.terrain->ResetTerrain();
  EXPECT_EQ(rig.ShownCodes().front(), "A") << "X lies inside the protected window";

  TerrainRig never({{"A", 5, {"X"}, 0}, {"B"}, {"X"}}, {{"A", "B", "B", "B", "B", "X"}});
  for (int run = 0; run < 20; ++run) {
    Modules.indexRunTerrain = 0;
    never.terrain->ResetTerrain();
    EXPECT_EQ(never.ShownCodes().front(), "A");
  }
}

TEST(TerrainReplay, StoredCodesArePlacedThenRollingResumes) {
  std::vector<ChunkSpec> chunks = {{"A", 5, {"X"}, 0}, {"B", 5, {"Y"}, 0}, {"C"}, {"D"}, {"X"}, {"Y"}};
  TerrainRig rig(chunks, {{"A", "B", "C", "D", "C", "D", "X", "Y"}});
  rig.terrain->listCodeTerrain = "X;Y";
  rig.terrain->runCodeTerrain = 0;
  rig.terrain->AddNewTerrain(false);
  EXPECT_EQ(rig.terrain->listCodeTerrain, "Y");
  rig.terrain->AddNewTerrain(true);
  EXPECT_EQ(rig.terrain->listCodeTerrain, "");
  rig.terrain->AddNewTerrain(true);
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"X", "Y", "C"}));
  // A stored code that is not a variant of its position gives the chunk itself, and is consumed.
  TerrainRig other(chunks, {{"A", "B", "C", "D", "C", "D", "X", "Y"}});
  other.terrain->listCodeTerrain = "Q;B";
  other.terrain->AddNewTerrain(false);
  EXPECT_EQ(other.ShownCodes(), (std::vector<std::string>{"A"}));
  EXPECT_EQ(other.terrain->listCodeTerrain, "B");
}

TEST(TerrainGuide, RepeatsTheFirstChunks) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  Modules.gameGuide = "YES";
  rig.terrain->ResetTerrain();
  for (int i = 0; i < 4; ++i) rig.terrain->AddNewTerrain(true);
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"A", "B", "C", "D", "A", "B", "C", "D"}));
}

TEST(TerrainResume, RoundTripThroughTheStore) {
  std::vector<ChunkSpec> chunks = {{"A", 50}, {"B", 50}, {"C", 50}, {"D", 50}, {"E", 50}};
  TerrainRig rig(chunks, {{"A", "B", "C", "D", "E"}, {"C", "D", "E", "A", "B"}}, {0, 1});
  Modules.LoadDataSave();  // a fresh profile of this data version
  Modules.gameGuide = "NO";
  Modules.indexTypeTerrain = 1;
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::play;
  Modules.speedGame = 1;
  rig.terrain->numEditSpeed = 1;
  rig.terrain->StepWorld(70);  // first chunk recycled, the next one at -20
  rig.terrain->StepWorld(2);   // ... at -22
  ASSERT_EQ(rig.ShownCodes(), (std::vector<std::string>{"D", "E", "A", "B"}));
  UpdateIndexRunTerrain(*rig.terrain);

  Modules = ModulesState{};
  Modules.LoadDataSave();
  EXPECT_EQ(Modules.indexTypeTerrain, 1);
  EXPECT_EQ(Modules.indexRunTerrain, 1);
  EXPECT_FLOAT_EQ(Modules.pointRunTerrain, -22);
  EXPECT_EQ(Modules.listCodeTerrain, "D;E;A;B");

  // The menu shows the world exactly where it stopped.
  Modules.poolTerrains = rig.pool->object().ref();
  Modules.gameGuide = "NO";
  rig.terrain->ResetTerrain();
  EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"D", "E", "A", "B"}));
  EXPECT_FLOAT_EQ(rig.ShownZ().front(), -22);
}

TEST(TerrainResume, StoredPointFromOtherContentStartsTheFirstScene) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}, {"F", "E", "D", "C", "B", "A"}}, {1, 0});
  const struct { int scene, position; float z; const char* why; } cases[] = {
      {7, 0, 0, "a scene that is gone"},
      {0, 40, 0, "a position past the scene's end"},
      {0, -3, 0, "a negative position"},
      {0, 2, 1e9f, "a chunk position no run reaches"},
  };
  for (const auto& c : cases) {
    Modules.indexTypeTerrain = c.scene;
    Modules.indexRunTerrain = c.position;
    Modules.pointRunTerrain = c.z;
    Modules.listCodeTerrain = "Q;Q";
    rig.terrain->ResetTerrain();
    EXPECT_EQ(rig.terrain->indexScenesNow, 1) << c.why;
    EXPECT_EQ(rig.ShownCodes(), (std::vector<std::string>{"F", "E", "D", "C"})) << c.why;
    EXPECT_EQ(rig.ShownZ().front(), 0) << c.why;
  }
}

TEST(TerrainResume, MenuUnsafeFirstChunkAndTheBonusRoad) {
  std::vector<ChunkSpec> chunks = {{"A"}, {"N", 5, {}, 0, false}, {"C"}, {"D"}};
  TerrainRig rig(chunks, {{"A", "C", "N", "C", "D", "D"}, {"A", "C", "D", "C", "A", "C"}}, {0}, {1});
  Modules.indexRunTerrain = 2;
  rig.terrain->ResetTerrain();
  // The first shown chunk may not open the menu: the nearest earlier one that may is chosen.
  EXPECT_EQ(rig.terrain->GetPointRunTerrain().y, 1);
  rig.terrain->SetBonusScene();
  const tv::Vec4 bonus = rig.terrain->GetPointRunTerrain();
  EXPECT_EQ(bonus.x + bonus.y + bonus.z + bonus.w, 0);
  EXPECT_EQ(Modules.speedGame, 0);
  EXPECT_EQ(rig.terrain->runFront, -1);
  // The last entry of the road at 0, the earlier ones toward -z.
  EXPECT_EQ(rig.ShownZ(), (std::vector<float>{0, -5, -10, -15, -20}));
  // Back to speed in 0.75 steps every 0.25 s once the chest time is over.
  for (int i = 0; i < 60 * 6; ++i) rig.Frame();
  EXPECT_FLOAT_EQ(Modules.speedGame, 10.5f);
  // Leaving the road returns to the scene it left.
  rig.terrain->SetNewScene(-1);
  EXPECT_EQ(rig.terrain->indexScenesNow, 0);
  EXPECT_EQ(rig.terrain->runFront, 1);
}

TEST(TerrainRival, PassingTheLastRivalHidesThePanelAndEmptiesTheLists) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B", "C", "D", "E", "F"}});
  tv::SceneObject* panel = rig.world.CreateObject("panelHighScoreNow");
  Modules.panelHighScoreNow = panel->ref();
  rig.terrain->ResetTerrain();
  Modules.statusGame = StatusGame::play;
  Modules.speedGame = 1;
  rig.terrain->numEditSpeed = 1;
  Modules.fbHighScore = {30};
  Modules.fbNameEnemy = {"ann"};
  Modules.fbAvatarEnemy = {"Null"};
  Modules.totalScoreNow = 30;
  rig.terrain->StepWorld(10);
  EXPECT_TRUE(panel->activeSelf());
  rig.terrain->StepWorld(25);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(Modules.fbHighScore.empty());
  EXPECT_TRUE(Modules.fbNameEnemy.empty());
  EXPECT_TRUE(Modules.fbAvatarEnemy.empty());
  // With no rivals the chased score is the player's own best.
  panel->SetActive(true);
  Modules.totalScoreNow = 50;
  rig.terrain->StepWorld(20);
  EXPECT_FALSE(panel->activeSelf());
}

TEST(TerrainPool, BuildsOneChunkEachFixedStep) {
  TerrainRig rig(FiveUnitChunks(), {{"A", "B"}, {}, {"C", "A", "A"}});
  // The rig built everything; build again step by step.
  tv::SceneObject* o = rig.world.CreateObject("Pool2");
  o->SetActive(false);
  auto* pool = o->Add<CreatePoolTerrains>();
  pool->folderChunks.clear();
  o->SetActive(true);
  pool->listTypeTerrain = rig.pool->listTypeTerrain;
  pool->sceneCodes = rig.pool->sceneCodes;
  EXPECT_EQ(pool->GetPercent(), 0);
  pool->CallStart();
  EXPECT_EQ(pool->totalObject, 5);
  std::vector<float> percents;
  for (int i = 0; i < 7; ++i) {
    rig.world.Step(0.02f);
    percents.push_back(pool->GetPercent());
  }
  EXPECT_EQ(percents, (std::vector<float>{0.2f, 0.4f, 0.6f, 0.8f, 1, 1, 1}));
  ASSERT_EQ(pool->listUseTerrain.size(), 3u);
  EXPECT_EQ(pool->SceneLength(1), 0);
  EXPECT_EQ(pool->SceneLength(2), 3);
  // Each entry has its own inactive instance, under the pool.
  EXPECT_NE(pool->Chunk(2, 1), pool->Chunk(2, 2));
  EXPECT_FALSE(pool->Chunk(2, 1)->activeSelf());
  EXPECT_EQ(pool->Chunk(2, 1)->parent(), o);
}

TEST(TerrainPieces, SpreadResetShowsTenPiecesAFrame) {
  TerrainRig rig({{"A", 5, {}, 0, true, 25}}, {{"A", "A"}});
  TerrainInformation* info = rig.pool->Chunk(0, 0)->Get<TerrainInformation>();
  ASSERT_EQ(info->listDisplays.size(), 25u);
  rig.pool->Chunk(0, 0)->SetActive(true);
  for (auto& p : info->listDisplays) {
    p->SetActive(false);
    p->transform().SetLocalPosition({9, 9, 9});
  }
  info->Restart(true);
  auto shown = [&] {
    int n = 0;
    for (auto& p : info->listDisplays) n += p->activeSelf() ? 1 : 0;
    return n;
  };
  std::vector<int> counts;
  for (int f = 0; f < 4; ++f) {
    info->OnFrame(0);
    counts.push_back(shown());
  }
  // The first frame's first repetition switches from the (empty) replacement phase.
  EXPECT_EQ(counts, (std::vector<int>{9, 19, 25, 25}));
  EXPECT_FALSE(info->startReset);
  EXPECT_EQ(info->listDisplays[7]->transform().localPosition().z, 7);
}

// What a chunk's last showing left of its pieces (coins taken, pieces still up) is not live when it is
// shown again: its pieces come up only as its reset arms them, the same each time.
TEST(TerrainPieces, AChunkShownAgainStartsFromHiddenPiecesWhateverItsLastShowingLeft) {
  for (int leftShown : {0, 2, 4}) {
    SCOPED_TRACE(std::to_string(leftShown) + " pieces left up");
    TerrainRig rig({{"A", 5, {}, 0, true, 4}, {"B", 5, {}, 0, true, 4}}, {{"A", "B", "A", "B"}});
    TerrainInformation* b = rig.pool->Chunk(0, 1)->Get<TerrainInformation>();
    for (int i = 0; i < 4; ++i) b->listDisplays[static_cast<size_t>(i)]->SetActive(i < leftShown);
    rig.terrain->ResetTerrain();  // B is the second chunk: its pieces are armed over the next frames
    auto shown = [&] {
      int n = 0;
      for (auto& p : b->listDisplays) n += p->activeSelf() ? 1 : 0;
      return n;
    };
    EXPECT_EQ(shown(), 0);
    for (int f = 0; f < 3; ++f) b->OnFrame(0);
    EXPECT_EQ(shown(), 4);
  }
}

// Hiding the pool switches off what the camera in use can see at once and the rest over the next
// frames, and ends with the pool off and its chunks as they were, ready to come back with it.
TEST(TerrainPool, HidesWhatTheCameraSeesAtOnceAndTheRestAfter) {
  struct Case {
    const char* why;
    bool camera;
    bool showBeforeNextFrame;
  } cases[] = {
      {"a camera whose far plane reaches two of the four chunks", true, false},
      {"shown again before the hide has finished", true, true},
      {"no camera: all at once", false, false},
  };
  for (const Case& c : cases) {
    TerrainRig rig({{"L", 50}}, {{"L", "L", "L", "L", "L"}});
    Modules.pointRunTerrain = -7;
    rig.terrain->ResetTerrain();  // centres at -7, 43, 93, 143: the third starts 75.5 past the eye
    if (c.camera) {
      tv::SceneObject* eye = rig.world.CreateObject("ScreenCamera");
      eye->transform().SetPosition({0, 2, -7.5f});
      eye->Add<tv::Camera>()->farClip = 60;
    }
    tv::SceneObject* pool = rig.world.Find("PoolTerrains");
    std::vector<tv::SceneObject*> chunks;
    for (const tv::ObjectRef& r : rig.terrain->listShowTerrain) chunks.push_back(r.get());
    ASSERT_EQ(chunks.size(), 4u);
    rig.pool->SetShown(false);
    for (size_t i = 0; i < 4; ++i)
      EXPECT_EQ(chunks[i]->activeInHierarchy(), c.camera && i >= 2) << c.why << ", chunk " << i << " (out of sight waits)";
    if (c.showBeforeNextFrame) rig.pool->SetShown(true);
    rig.Frame();
    if (c.camera && !c.showBeforeNextFrame) {
      EXPECT_FALSE(chunks[3]->activeInHierarchy()) << c.why << ": one a frame";
      EXPECT_TRUE(chunks[2]->activeInHierarchy()) << c.why << ": one a frame";
    }
    rig.Frame();
    EXPECT_EQ(pool->activeSelf(), c.showBeforeNextFrame) << c.why;
    EXPECT_FALSE(rig.pool->hiding()) << c.why;
    for (tv::SceneObject* chunk : chunks) EXPECT_TRUE(chunk->activeSelf()) << c.why << ": as it was in the pool";
    rig.pool->SetShown(true);
    for (tv::SceneObject* chunk : chunks) EXPECT_TRUE(chunk->activeInHierarchy()) << c.why << ": back with the pool";
  }
}

}  // namespace
}  // namespace game
