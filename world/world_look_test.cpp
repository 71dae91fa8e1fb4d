// The city's look: the bend's sway, the balloon's fog, the turning sky, the speed lines' aim and the
// runner's round shadow.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "platform/anim/anim_clip.h"
#include "platform/anim/animation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "world/change_height_fog.h"
#include "world/curved_controller.h"
#include "world/interface_gradient.h"
#include "world/register_world.h"
#include "world/shadow_fixed.h"
#include "world/world_motion.h"

namespace game {
namespace {

// Fixture for the look tests. Modules is global state shared between tests, so it is put back to
// defaults on both sides of each test, while the world is a fresh member every time.
class WorldLook : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.statusGame = StatusGame::play;
    Modules.speedGame = 1;
    RegisterWorldComponents();
  }
  // Runs before the world member is destroyed, so no reference held in Modules outlives the
  // objects it points to.
  void TearDown() override { Modules = ModulesState{}; }
  // Fixed steps of 0.02 s, so 50 steps are one second of game time.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // A curved-world object whose controller walks every channel within [lo, hi].
  CurvedController* Bend(float lo, float hi, tv::CurvedWorld** bend) {
    tv::SceneObject* o = world.CreateObject("CurvedWorld");
    // The object stays inactive until the bounds are written, so the controller never becomes
    // active with its default bands.
    o->SetActive(false);
    *bend = o->Add<tv::CurvedWorld>();
    auto* c = o->Add<CurvedController>();
    c->minXBend = c->minYBend = c->minXBias = c->minYBias = lo;
    c->maxXBend = c->maxYBend = c->maxXBias = c->maxYBias = hi;
    o->SetActive(true);
    return c;
  }
  tv::World world;
};

TEST_F(WorldLook, TheBendWalksInsideItsBandsAndPausesOutOfPlay) {
  tv::CurvedWorld* bend = nullptr;
  Bend(-1, 1, &bend);
  float lowest = 0, highest = 0;
  // 3000 steps are 60 s, long enough for the walk to reach both bounds. All four channels are
  // checked after every step, so a brief overshoot would not slip through.
  for (int i = 0; i < 3000; ++i) {
    Steps(1);
    for (float v : {bend->bendX, bend->bendY, bend->biasX, bend->biasY}) {
      ASSERT_GE(v, -1);
      ASSERT_LE(v, 1);
    }
    lowest = std::min(lowest, bend->bendX);
    highest = std::max(highest, bend->bendX);
  }
  EXPECT_EQ(lowest, -1) << "it walks to a bound and is put back on it";
  EXPECT_EQ(highest, 1);
  // The last swayed value is the reference for the checks below. Exact equality works because a
  // paused channel is not written at all.
  const float held = bend->bendX;
  Modules.statusGame = StatusGame::flyScene;
  Steps(50);
  EXPECT_EQ(bend->bendX, held) << "out of play the sway holds still";
  Modules.statusGame = StatusGame::play;
  Modules.reducedMotion = 1;
  Steps(200);
  EXPECT_EQ(bend->bendX, held) << "and in play with reduced motion";
  Modules.reducedMotion = 0;
  Steps(200);
  EXPECT_NE(bend->bendX, held) << "it sways again once the option is off";
}

// With both bounds at 0 the band has no width, so the clamp has to give exactly 0 each step. One
// bend and one bias channel stand for the four.
TEST_F(WorldLook, ABendChannelBoundedAtZeroStaysAtZero) {
  tv::CurvedWorld* bend = nullptr;
  Bend(0, 0, &bend);
  for (int i = 0; i < 500; ++i) {
    Steps(1);
    ASSERT_EQ(bend->bendX, 0);
    ASSERT_EQ(bend->biasY, 0);
  }
}

TEST_F(WorldLook, WithTheCurvedWorldOffTheBendIsSwitchedOff) {
  // Has to be set before Bend, whose last act is to activate the object. No step is run: the
  // controller switches its own object off during that activation, and the bend goes with it.
  Modules.curvedWorld = 0;
  tv::CurvedWorld* bend = nullptr;
  CurvedController* c = Bend(-1, 1, &bend);
  EXPECT_FALSE(c->object().activeSelf());
  EXPECT_FALSE(bend->IsActiveAndEnabled());
}

TEST_F(WorldLook, TheFogClosesInAndTheBackdropFadesWithTheBalloonsHeight) {
  tv::SceneObject* runner = world.CreateObject("Hero");
  Modules.mainCharacter = runner->ref();
  auto* fog = world.CreateObject("MainCamera")->Add<ChangeHeightFog>();
  tv::Material* city = tv::Materials().Get(fog->matBGFakeCity);
  // The rows follow a factor of 1 - height / 50, limited to 0..1. At 25 it is 0.5, giving start 70
  // * 0.5 = 35, end 130 * 0.5 = 65 and alpha 0.5. The end distance is not a blend from 130 to 30:
  // 30 is a floor that takes over near the top.
  struct Row {
    float height, start, end, alpha;
    const char* why;
  } rows[] = {
      {0, 70, 130, 1, "on the ground: the scene's fog"},
      {25, 35, 65, 0.5f, "half way"},
      {50, 0, 30, 0, "at maxHeight: the nearest fog, no backdrop"},
      {80, 0, 30, 0, "above it: held at the limits"},
  };
  Modules.statusGame = StatusGame::flyScene;
  for (const Row& r : rows) {
    runner->transform().SetPosition({0, r.height, 0});
    Steps(1);
    EXPECT_FLOAT_EQ(tv::RenderSettings::Current().fogStart, r.start) << r.why;
    EXPECT_FLOAT_EQ(tv::RenderSettings::Current().fogEnd, r.end) << r.why;
    EXPECT_FLOAT_EQ(city->color.a, r.alpha) << r.why;
  }
  // The runner is still at 80 and no step follows before the checks, so ResetValue itself must
  // write the ground values back.
  fog->ResetValue();
  EXPECT_EQ(tv::RenderSettings::Current().fogStart, 70);
  EXPECT_EQ(city->color.a, 1);
  Modules.statusGame = StatusGame::play;
  // The same height gave a fog end of 30 in the fly scene, so 130 here shows that the game state
  // decides, not the height.
  runner->transform().SetPosition({0, 50, 0});
  Steps(1);
  EXPECT_EQ(tv::RenderSettings::Current().fogEnd, 130) << "a jetpack's height leaves the fog alone";
}

TEST_F(WorldLook, TheSkyTurnsExceptAtTheLowEffectsLevel) {
  tv::Material* sky = tv::Materials().Get("SkyLookTest");
  // Gives the material the property to turn and a known starting angle, so the first check can ask
  // for exactly 0.
  sky->SetFloat("_Rotation", 0);
  world.CreateObject("Sky")->Add<RotateSkyBox>()->myMatSky = "SkyLookTest";
  Modules.reducedEffect = 2;
  Steps(30);
  EXPECT_EQ(sky->GetFloat("_Rotation"), 0);
  Modules.reducedEffect = 1;
  Steps(30);
  EXPECT_GT(sky->GetFloat("_Rotation"), 0);
}

TEST_F(WorldLook, SpeedLinesAreAimedByTheScreensShape) {
  struct Row {
    int width, height;
    float angle;
    const char* why;
  } rows[] = {
      {480, 800, -135, "upright"},
      {800, 800, -110, "square"},
      {1280, 720, -110, "wide"},
      {2560, 720, -110, "very wide: held at the limit"},
  };
  for (const Row& r : rows) EXPECT_FLOAT_EQ(RotateParticleSpeed::AngleFor(r.width, r.height), r.angle) << r.why;
}

TEST_F(WorldLook, AGradientReplacesTheColoursAndItsOffsetShiftsTheBlend) {
  auto* g = world.CreateObject("Label")->Add<InterfaceGradient>();
  // White to black, so the red channel reads directly as the share of the start colour: 255 is all
  // start, 0 all end, and 128 is the rounded half.
  g->StartColor = {1, 1, 1, 1};
  g->EndColor = {0, 0, 0, 1};
  struct Row {
    InterfaceGradientType type;
    float offset;
    uint8_t top, middle, bottom, left, right;  // red of vertices at those places
    const char* why;
  } rows[] = {
      {InterfaceGradientType::Vertical, 0, 255, 128, 0, 128, 128, "start at the top, end at the bottom"},
      {InterfaceGradientType::Vertical, 0.5f, 128, 0, 0, 0, 0, "offset 0.5: the lower half all end colour"},
      {InterfaceGradientType::Horizontal, 0, 128, 128, 128, 0, 255, "across: start at the right edge"},
  };
  for (const Row& r : rows) {
    g->GradientType = r.type;
    g->Offset = r.offset;
    // A tinted element 100 x 100 at (10, 20) on the screen: top, middle, bottom, left, right.
    tv::ui::UiVertex v[5];
    // Positions are in screen space and the rectangle starts at (10, 20), so the blend must be
    // measured from the element's edge: y = 70 is half way down, not 0.7.
    const float at[5][2] = {{60, 20}, {60, 70}, {60, 120}, {10, 70}, {110, 70}};
    // Rebuilt for each row because ModifyVertices writes in place. Red 10 and alpha 90 differ from
    // every expected value, so an untouched or tinted vertex is noticed.
    for (int i = 0; i < 5; ++i) v[i] = {at[i][0], at[i][1], 0, 0, 10, 200, 30, 90};
    g->ModifyVertices(v, {10, 20, 100, 100});
    EXPECT_EQ(v[0].r, r.top) << r.why;
    EXPECT_EQ(v[1].r, r.middle) << r.why;
    EXPECT_EQ(v[2].r, r.bottom) << r.why;
    EXPECT_EQ(v[3].r, r.left) << r.why;
    EXPECT_EQ(v[4].r, r.right) << r.why;
    EXPECT_EQ(v[0].a, 255) << "the vertex's own colour is replaced, not tinted";
  }
}

TEST_F(WorldLook, AMenuModelPlaysItsIdleNowAndThenOnlyWhileTheMenuIsShown) {
  tv::AnimClips().SetFolder("content/anim");
  world.AddSystem(tv::MakeAnimationSystem());
  tv::SceneObject* screen = world.CreateObject("containMainGame");
  Modules.containMainGame = screen->ref();
  tv::SceneObject* car = world.CreateObject("Car", screen);
  tv::SceneObject* beacon = world.CreateObject("Beacon", car);
  // Inactive during setup, so the trigger name and the Animator are in place before the first
  // delay is booked.
  beacon->SetActive(false);
  beacon->Add<tv::Animator>()->controller = "PoliceBeacon";
  auto* idle = beacon->Add<CallAniRandom>();
  idle->nameTrigger = "TriPlay";
  beacon->SetActive(true);
  // Counts entries into the Flash state, not frames spent in it: only a change from not flashing
  // to flashing adds one, however long the clip lasts.
  auto flashes = [&](float seconds) {
    int count = 0;
    bool was = false;
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world.Step(1 / 60.f);
      const bool now = beacon->Get<tv::Animator>()->IsInState("Flash");
      count += now && !was;
      was = now;
    }
    return count;
  };
  // Delays are at most 5 s, so 20 s hold about four triggers even at the slowest; asking for three
  // leaves room for the clip to start.
  EXPECT_GE(flashes(20), 3) << "a flash every 1 to 5 s";
  // Only the parent is hidden; the beacon's own active flag stays true, so this exercises the
  // separate parent check.
  car->SetActive(false);
  EXPECT_EQ(flashes(10), 0) << "not while its parent is hidden";
  car->SetActive(true);
  // The car is shown again first, so the empty screen reference is the one condition left that can
  // hold the trigger back.
  Modules.containMainGame = {};
  EXPECT_EQ(flashes(10), 0) << "nor away from the main screen";
  Modules.containMainGame = screen->ref();
  EXPECT_GE(flashes(10), 1) << "and again once it is back: the chain never stops";
  // The beacon flashes about five times a second: with reduced motion it stays still, and comes back
  // as soon as the option is off again.
  idle->flashes = true;
  Modules.reducedMotion = 1;
  EXPECT_EQ(flashes(10), 0) << "reduced motion";
  Modules.reducedMotion = 0;
  EXPECT_GE(flashes(10), 1) << "motion back";
}

// Adds a ground, a main screen and a runner with a shadow to the look fixture.
class Shadow : public WorldLook {
 protected:
  void SetUp() override {
    // Must come first: it resets Modules, which would wipe the main screen reference set below.
    WorldLook::SetUp();
    screen = world.CreateObject("containMainGame");
    Modules.containMainGame = screen->ref();
    ground = world.CreateObject("Ground");
    ground->SetLayer("QRX-Terrain");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0; it reaches 5 units each way
    // in x and z.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->Add<tv::BoxCollider>()->size = {10, 1, 10};
    tv::SceneObject* decal = world.CreateObject("FakeShadow");
    decal->SetActive(false);
    runner = world.CreateObject("Hero");
    runner->SetActive(false);
    shadow = runner->Add<ShadowFixed>();
    shadow->fakeShadow = decal->ref();
    runner->SetActive(true);
  }
  tv::SceneObject* Decal() { return shadow->shadowShow(); }
  // There may be no decal at all, as after RemoveShadow, so a null counts as not shown.
  bool Shown() { return Decal() && Decal()->activeSelf(); }
  tv::SceneObject *screen = nullptr, *ground = nullptr, *runner = nullptr;
  ShadowFixed* shadow = nullptr;
};

TEST_F(Shadow, SitsOnTheGroundGoesOverAGapAndComesBack) {
  runner->transform().SetPosition({0, 3, 0});
  world.Step(1 / 60.f);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(Decal()->parent(), screen);
  // The decal sits 0.1 above the ground's top at y = 0, whatever the runner's height.
  EXPECT_NEAR(Decal()->transform().position().y, 0.1f, 1e-4);
  runner->transform().SetPosition({20, 3, 0});  // over a gap
  world.Step(1 / 60.f);
  EXPECT_FALSE(Shown());
  runner->transform().SetPosition({2, 60, 0});  // ground, but beyond 50 below
  world.Step(1 / 60.f);
  EXPECT_FALSE(Shown());
  runner->transform().SetPosition({2, 1, 1});
  world.Step(1 / 60.f);
  EXPECT_TRUE(Shown());
  EXPECT_NEAR(Decal()->transform().position().x, 2, 1e-4);
  // The runner stays above the ground, so only the game state can hide the shadow here.
  Modules.statusGame = StatusGame::bonusEffect;
  world.Step(1 / 60.f);
  EXPECT_FALSE(Shown()) << "hidden under the bonus road's cover";
  Modules.statusGame = StatusGame::play;
  shadow->RemoveShadow();
  world.Step(1 / 60.f);
  EXPECT_TRUE(Shown()) << "a new one at the next ground below";
  // The decal is a child of the screen, not of the runner, so it would not vanish with the
  // runner's own hierarchy. An empty screen also shows that RemoveShadow left no earlier decal
  // behind.
  world.Destroy(runner);
  world.Step(1 / 60.f);
  EXPECT_TRUE(screen->children().empty()) << "it goes with its runner";
}

}  // namespace
}  // namespace game
