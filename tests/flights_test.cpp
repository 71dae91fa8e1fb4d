// The flights in the real main scene and its templates, stepped frame by frame: a road bonus lifts the
// runner behind the cover onto the bonus road and brings it back into the city, a crash or a chest
// ends the road early, and a balloon climbs, changes the scene at the top and is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/game_hooks.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "mainscreen/page_main_game.h"
#include "platform/anim/animation.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "runner/enemy_controller.h"
#include "runner/hero_controller.h"
#include "runner/panel_show_use_item.h"
#include "world/change_height_fog.h"
#include "world/pickup_hooks.h"
#include "world/terrain_controller.h"
#include "tests/support/main_scene.h"

namespace game {
namespace {

// Starts a real run of the main scene and checks what happens when a flight interrupts it. Each
// test triggers its event by calling the hero directly, then steps frames until a condition holds
// or a time limit passes. The global Modules.statusGame is the thread through all of them:
// bonusEffect while the cover hides a change of road, flyScene once the balloon is taken, play
// when the runner is under control again. Since play also holds on the bonus road, useBonus tells
// the two apart. Tests about leaving that road first go through ToTheBonusRoad and finish with
// ExpectBackInTheCity.
class Flights : public MainSceneTest {
 public:
  // A failed ASSERT inside LoadMainScene returns only from that function, so the wrapper is what
  // stops the set-up here. The wait for play is capped at 600 frames, and the assertion after it
  // turns a timeout into a failure. The cached hero and terrain are checked for null because every
  // test dereferences them unguarded.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Fly00123456789abcdef"));
    page = PageMainGame::Main();
    Modules.gameGuide = "NO";
    page->ClickPlayGame(false);
    for (int i = 0; i < 600 && Modules.statusGame != StatusGame::play; ++i) Frame();
    ASSERT_EQ(Modules.statusGame, StatusGame::play);
    hero = Modules.mainCharacter.get() ? Modules.mainCharacter.get()->Get<HeroController>() : nullptr;
    ASSERT_NE(hero, nullptr);
    terrain = TerrainController::Current();
    ASSERT_NE(terrain, nullptr);
    Frames(1);
  }

  tv::Vec3 At() const { return hero->transform().position(); }
  // Compares each direct child's own flag, not the runner's or that of deeper descendants. With no
  // children it returns true for either argument.
  bool AllChildren(bool active) const {
    for (tv::SceneObject* c : hero->object().children())
      if (c->activeSelf() != active) return false;
    return true;
  }
  // An EnemyController may exist while nothing of it is visible, so the test is whether one of its
  // direct children is switched on.
  bool PursuerShown() {
    for (tv::SceneObject* root : world.roots())
      if (auto* e = root->GetInChildren<EnemyController>())
        for (tv::SceneObject* c : e->object().children())
          if (c->activeSelf()) return true;
    return false;
  }
  bool OnBonusScene() const {
    return std::find(terrain->listIndexScenesBonus.begin(), terrain->listIndexScenesBonus.end(),
                     terrain->indexScenesNow) != terrain->listIndexScenesBonus.end();
  }
  // Up to the moment the runner has dropped onto the bonus road and runs on it.
  void ToTheBonusRoad() {
    hero->RunFunctionItem(TypeItems::roadBonus, At().x, false);
    ASSERT_TRUE(Until([&] { return hero->hideMeshBonus; }, 5)) << "the cover comes down";
    ASSERT_TRUE(Until([&] { return Modules.statusGame == StatusGame::play; }, 15)) << "the road turns forward";
    // Status returns to play while the runner is still dropping, so landing needs its own wait.
    ASSERT_TRUE(Until([&] { return hero->doneJumpHero; }, 5)) << "and the runner lands on it";
    ASSERT_TRUE(Modules.useBonus && Modules.statusGame == StatusGame::play);
  }
  // The run back in the city after the road: status play, the normal scene, the runner landed.
  void ExpectBackInTheCity(const char* why) {
    // Both halves are needed: play alone is already true on the bonus road, and the way back
    // passes through bonusEffect.
    ASSERT_TRUE(Until([&] { return !Modules.useBonus && Modules.statusGame == StatusGame::play; }, 5)) << why;
    EXPECT_FALSE(OnBonusScene()) << why;
    // Checked on the first frame of play, before the drop has taken the runner more than 1 below
    // jumpCableHeight.
    EXPECT_NEAR(At().y, hero->jumpCableHeight, 1) << why << ": it drops in from above";
    EXPECT_EQ(At().x, 0) << why;
    ASSERT_TRUE(Until([&] { return hero->statusHero == StatusHero::run; }, 5)) << why << ": and lands";
    // Sampled after the landing, so the gain over the next two seconds comes from running on and
    // not from the road.
    const float score = Modules.scorePlayer;
    Frames(2);
    EXPECT_EQ(Modules.statusGame, StatusGame::play) << why;
    EXPECT_GT(Modules.scorePlayer, score) << why << ": the run goes on";
  }

  HeroController* hero = nullptr;
  TerrainController* terrain = nullptr;

  PageMainGame* page = nullptr;
};

TEST_F(Flights, ARoadBonusEndsThePowerUpsLiftsTheRunnerHiddenAndDropsItOnTheBonusRoad) {
  for (TypeItems t : {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint})
    hero->RunFunctionItem(t, 0, false);
  Modules.totalSkis = 3;
  hero->UseSkis();
  Frames(0.5);
  // Proves all four power-ups are on, otherwise the check that they are off would pass without
  // testing anything.
  ASSERT_TRUE(Modules.useMagnet && Modules.usePower && Modules.useXPoint && Modules.useSkis);
  hero->RunFunctionItem(TypeItems::roadBonus, 0, false);
  EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect);
  // No frame has run since the call, so RunFunctionItem itself must clear the flags. One flag left
  // on makes the whole expression true and fails the check.
  EXPECT_FALSE(Modules.useMagnet || Modules.usePower || Modules.useXPoint || Modules.useSkis);
  EXPECT_EQ(hero->typeAniRun, TypeAniRun::runNormal);
  Frames(0.5);
  for (TypeItems t : {TypeItems::magnet, TypeItems::sneaker, TypeItems::xpoint, TypeItems::hoverboard})
    EXPECT_EQ(FindPanel(t), nullptr) << "every countdown panel closes before the lift";

  ASSERT_TRUE(Until([&] { return hero->hideMeshBonus; }, 5));
  Frames(0.5);
  EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect) << "held at the top while the road is laid out";
  // Exact comparison works for x and y because the runner is held in place here, half a second
  // after the cover came down.
  EXPECT_EQ(At().x, 0);
  EXPECT_EQ(At().y, hero->jumpBonusHeight);
  EXPECT_EQ(hero->numberLaneNew, 0);
  EXPECT_TRUE(AllChildren(false)) << "the runner is out of sight";
  EXPECT_FALSE(PursuerShown());
  EXPECT_TRUE(OnBonusScene());

  ASSERT_TRUE(Until([&] { return Modules.statusGame == StatusGame::play; }, 15));
  EXPECT_TRUE(Modules.useBonus);
  EXPECT_TRUE(AllChildren(true)) << "shown again for the drop";
  Modules.distanceEnemy = 1;  // a slowing hit on the road
  Frames(1);
  EXPECT_FALSE(PursuerShown()) << "no pursuer on the bonus road";
  EXPECT_FALSE(Modules.panelBGEffectBonus.get()->activeSelf()) << "the cover has lifted";
}

TEST_F(Flights, TheBonusRoadEndsOffItsFarEndAndTheRunGoesOnInTheCity) {
  ToTheBonusRoad();
  // ToTheBonusRoad left the status at play, so the next bonusEffect marks the way off the road.
  ASSERT_TRUE(Until([&] { return Modules.statusGame == StatusGame::bonusEffect; }, 60)) << "the road runs out";
  EXPECT_LT(At().y, -4) << "it is left by falling off its end";
  EXPECT_EQ(hero->statusHero, StatusHero::fall);
  EXPECT_TRUE(hero->overBonusRoad);
  // Together with the check above, the height must lie between -50 and -4 when the exit begins:
  // -10 passes, -60 does not.
  EXPECT_GT(At().y, -50) << "never the fall-out game over";
  ExpectBackInTheCity("off the end");
  EXPECT_FALSE(PursuerShown()) << "the pursuer was far, it stays away";
}

TEST_F(Flights, ACrashOnTheBonusRoadReturnsToTheCityWithoutAContinueOffer) {
  ToTheBonusRoad();
  hero->ColliderWithBarrier(TypeFalling::front);
  EXPECT_EQ(Modules.statusGame, StatusGame::bonusEffect);
  hero->ColliderWithBarrier(TypeFalling::front);  // a second way off while leaving is ignored
  ExpectBackInTheCity("a crash");
  // A box that does not resolve and one that is inactive both count as no offer.
  tv::SceneObject* saveMe = Modules.mesSaveMeBox.get();
  EXPECT_FALSE(saveMe && saveMe->activeSelf());
}

TEST_F(Flights, AChestOnTheBonusRoadPaysAndEndsTheRoad) {
  ToTheBonusRoad();
  // The four stocks are summed so that the test holds whichever of them the chest adds to.
  const int before = Modules.totalKey + Modules.totalSkis + Modules.totalHeadStart + Modules.totalScoreBooster;
  hero->RunFunctionItem(TypeItems::boxBonus, 0, false);
  const int after = Modules.totalKey + Modules.totalSkis + Modules.totalHeadStart + Modules.totalScoreBooster;
  EXPECT_GT(after, before);
  EXPECT_EQ(hero->mesAniRunNow, TypeAniRun::idleMenu) << "the runner stands still under the cover";
  ExpectBackInTheCity("a chest");
}

TEST_F(Flights, ABalloonClimbsOverTheStillCityChangesTheSceneAndIsLeftBehind) {
  tv::SceneObject* holder = world.Instantiate("ChunkHolderRoadBonus");
  tv::SceneObject* balloon = holder->FindChild("Insteads")->FindChild("Alt1");
  // Detached from its holder first, so that the position set below is not relative to a parent.
  balloon->SetParent(nullptr, false);
  balloon->SetActive(true);
  balloon->transform().SetPosition({0, 0, 0.5f});
  PickupTouch touch;
  touch.typeItem = TypeItems::balloon;
  touch.item = balloon;
  // The touch goes straight to the handler, so no physics contact has to occur.
  hero->HandlePickupTouch(touch);
  EXPECT_EQ(Modules.statusGame, StatusGame::flyScene);
  tv::SceneObject* copy = hero->myHotAirBalloon.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), &hero->object()) << "the runner carries the balloon";
  // The front chunk's z serves as the measure of whether the world scrolls during the climb.
  const float chunkZ = terrain->listShowTerrain.front().get()->transform().position().z;
  const int sceneBefore = terrain->indexScenesNow;

  ASSERT_TRUE(Until([&] { return hero->mesFlyBalloon; }, 3)) << "take-off";
  auto* fog = hero->object().world().Find("MainGame/containMainGame/CamContent/MainCamera")->Get<ChangeHeightFog>();
  ASSERT_NE(fog, nullptr);
  EXPECT_TRUE(fog->enabled());
  const float y0 = At().y;
  Frames(1);
  // One second of frames has passed, so the rise equals the speed: were speedFlying 5, a climb
  // from 3 would have to end between 7.9 and 8.1.
  EXPECT_NEAR(At().y - y0, hero->speedFlying, 0.1f) << "a steady climb, speedFlying a second";
  EXPECT_EQ(terrain->listShowTerrain.front().get()->transform().position().z, chunkZ) << "the world stands still";

  ASSERT_TRUE(Until([&] { return At().y >= fog->maxHeight; }, 60));
  // One more frame lets the fog react to the height just reached.
  Frame();
  // In fogMinValue, x is the start distance and y the end distance.
  EXPECT_EQ(tv::RenderSettings::Current().fogStart, fog->fogMinValue.x) << "fog closes in at flight height";
  EXPECT_EQ(tv::RenderSettings::Current().fogEnd, fog->fogMinValue.y);

  ASSERT_TRUE(Until([&] { return hero->checkFalling; }, 60)) << "the top is reached";
  EXPECT_NEAR(At().y, hero->balloonHeight, 0.5f);
  EXPECT_FALSE(hero->mesFlyBalloon) << "the descent starts in the same frame";
  EXPECT_NE(terrain->indexScenesNow, sceneBefore) << "a new scene below";

  // A changed parent is the sign of landing, as the runner carried the balloon as its child until
  // then.
  ASSERT_TRUE(Until([&] { return copy->parent() != &hero->object(); }, 10)) << "the landing";
  EXPECT_NEAR(At().y, 0, 0.5f) << "on the street below";
  EXPECT_EQ(hero->myHotAirBalloon.get(), copy) << "the balloon stays where the runner landed";
  EXPECT_FALSE(fog->enabled());
  EXPECT_EQ(tv::RenderSettings::Current().fogStart, fog->fogOrigin.x);
  ASSERT_TRUE(Until([&] { return Modules.statusGame == StatusGame::play; }, 3));
  // Just past the 3 s; the handle then resolves to null, and the raw pointer copy must no longer
  // be used.
  Frames(3.1);
  EXPECT_EQ(hero->myHotAirBalloon.get(), nullptr) << "gone 3 s after the landing";
}

}  // namespace
}  // namespace game
