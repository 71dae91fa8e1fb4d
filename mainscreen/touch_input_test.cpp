// Swipe thresholds by sensitivity and screen size, ties, and the double tap's radius and window.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "mainscreen/page_main_game.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "runner/hero_controller.h"

namespace game {
namespace {

// Drives the touch handlers of a PageMainGame directly with made-up pointer positions, so no input
// events or UI are involved. Drag plays a whole press, hold and release and reports the swipe;
// Press plays a tap, which matters only through the oldTap it leaves. Time passes only where a
// test steps the world, which is what lets the ResetDoubleTap timer fire. Modules is global, so it
// is reset on both sides of each test.
class TouchArea : public ::testing::Test {
 protected:
  void SetUp() override {
    Modules = ModulesState{};
    Modules.codeHeroUse = "test";
    world.CreateTemplate("Herotest")->Add<HeroController>()->idHero = "test";
    page = world.CreateObject("MainCamera")->Add<PageMainGame>();
  }
  void TearDown() override { Modules = ModulesState{}; }

  // A press at `from`, then the finger held at `to`; returns the swipe it made ("" for none).
  std::string Drag(tv::Vec2 from, tv::Vec2 to) {
    page->SetPointerPosition(from);
    page->InputButtonDown();
    page->SetPointerPosition(to);
    page->InputButtonStay();
    // Copied before the release, because InputButtonUp empties oldSwipe_.
    std::string swipe(page->oldSwipe());
    page->InputButtonUp();
    return swipe;
  }
  void Press(tv::Vec2 at) {
    page->SetPointerPosition(at);
    page->InputButtonDown();
    page->InputButtonUp();
  }

  tv::World world;
  PageMainGame* page = nullptr;
};

TEST_F(TouchArea, TheSwipeThresholdFollowsSensitivityAndScreenSize) {
  struct Case {
    int sensitivity;
    tv::Vec2 screen;
    // The distances scale per axis: the sensitivity 0 rows give 60 px at 480x800, so 720x1280
    // needs 60 * 720 / 480 = 90 across and 60 * 1280 / 800 = 96 up or down.
    float thresholdX, thresholdY;  // pixels
  } cases[] = {
      {60, {480, 800}, 48, 48},   {60, {960, 1600}, 96, 96}, {0, {480, 800}, 60, 60},
      {100, {480, 800}, 40, 40},  {100, {960, 1600}, 80, 80}, {0, {720, 1280}, 90, 96},
  };
  for (const Case& c : cases) {
    Modules.valueSensitivity = c.sensitivity;
    UpdateValueSensitivity();
    page->SetScreenSize(c.screen);
    const tv::Vec2 mid{c.screen.x / 2, c.screen.y / 2};
    // A drag of exactly the threshold is still no swipe, since InputButtonStay returns on <=.
    EXPECT_EQ(Drag(mid, {mid.x - c.thresholdX, mid.y}), "") << c.sensitivity << " at " << c.screen.x;
    EXPECT_EQ(Drag(mid, {mid.x - c.thresholdX - 0.5f, mid.y}), "left") << c.sensitivity << " at " << c.screen.x;
    EXPECT_EQ(Drag(mid, {mid.x + c.thresholdX + 0.5f, mid.y}), "right");
    EXPECT_EQ(Drag(mid, {mid.x, mid.y + c.thresholdY}), "");
    EXPECT_EQ(Drag(mid, {mid.x, mid.y + c.thresholdY + 0.5f}), "up");
    EXPECT_EQ(Drag(mid, {mid.x, mid.y - c.thresholdY - 0.5f}), "down");
  }
}

TEST_F(TouchArea, OneTouchMakesOneSwipeAndTiesGoVertical) {
  page->SetScreenSize({480, 800});
  EXPECT_EQ(Drag({200, 400}, {100, 300}), "down");  // |dx| = |dy|
  page->SetPointerPosition({200, 400});
  page->InputButtonDown();
  page->SetPointerPosition({100, 400});
  page->InputButtonStay();
  page->SetPointerPosition({300, 400});
  page->InputButtonStay();  // the finger goes on: no second swipe from this touch
  // Without the firstSwipe_ guard the second hold, 100 px right of the start, would have turned
  // this into "right".
  EXPECT_EQ(page->oldSwipe(), "left");
  EXPECT_FALSE(page->firstSwipe());
}

TEST_F(TouchArea, ASecondTapCloseToTheFirstWithinAQuarterSecondIsADoubleTap) {
  const tv::Vec2 none{-1000, -1000};
  struct Case {
    const char* why;
    tv::Vec2 screen;
    float distance;
    float secondsBetween;
    bool doubleTap;
  } cases[] = {
      {"within the 10 px radius", {480, 800}, 9.5f, 0.2f, true},
      {"outside it", {480, 800}, 10.5f, 0.2f, false},
      {"a twice as wide screen doubles the radius", {960, 1600}, 19.5f, 0.2f, true},
      {"and outside that", {960, 1600}, 20.5f, 0.2f, false},
      {"too late: the first tap is forgotten after 0.25 s", {480, 800}, 0, 0.3f, false},
  };
  for (const Case& c : cases) {
    // Clears the tap left by the row before: the second row leaves 110.5, which is inside the
    // third row's 20 px radius of 100 and would make its first press a double tap.
    page->ResetDoubleTap();
    page->SetScreenSize(c.screen);
    Press({100, 100});
    // The small slack keeps float rounding in the summed t from adding an extra step.
    for (float t = 0; t < c.secondsBetween - 1e-4f; t += 1 / 60.f) world.Step(1 / 60.f);
    Press({100 + c.distance, 100});
    // A double tap stores the far-off point, while a fresh first tap stores its own position.
    EXPECT_EQ(page->oldTap() == none, c.doubleTap) << c.why;
  }
  // After a double tap the memory is clear: a third tap right after opens a new window.
  page->ResetDoubleTap();
  Press({100, 100});
  Press({100, 100});
  Press({100, 100});
  EXPECT_EQ(page->oldTap(), (tv::Vec2{100, 100}));
}

}  // namespace
}  // namespace game
