// The real main scene, booted headless for a test: the loading scene runs until the main scene is
// active, on a new player's game (fresh_game.h) with the animation system (dialogs and covers move by their
// animations). Derive a fixture from MainSceneTest and call LoadMainScene(device) from its SetUp,
//   ASSERT_NO_FATAL_FAILURE(LoadMainScene("Dev00123456789abcdef"));
// take PageMainGame::Main() if the test needs the menu's page, then step frames and reach objects by
// their paths, as a player's taps would. Set anything the boot must see (extra components, a fake
// clock) before the call; TearDown puts the shared state back. A test of what the player's keys reach
// on screen sets `ui` to the world's interface before the call: each frame then routes the input
// through it and lays the screen out, as the program does.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "mainscreen/page_main_game.h"
#include "platform/anim/animation.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/time.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/ui_system.h"
#include "tests/support/fresh_game.h"

namespace game {

class MainSceneTest : public FreshGameTest {
 public:
  static constexpr float kStep = 1 / 60.f;

  void LoadMainScene(const std::string& device) {
    StartFresh(device);
    tv::AnimClips().SetFolder("content/anim");
    world.AddSystem(tv::MakeAnimationSystem());
    std::string error;
    ASSERT_TRUE(world.LoadSceneNow("LoadData", &error)) << error;
    while (world.activeScene() != "MainGame" && world.clock().sinceStart < 20) Frame();
    ASSERT_EQ(world.activeScene(), "MainGame") << world.lastError();
    Frame();
    ASSERT_NE(PageMainGame::Main(), nullptr);
  }
  void Frame() {
    now += kStep;
    tv::Input::Get().BeginFrame(now);
    if (ui) ui->HandleInput(tv::Input::Get(), 480, 800, kStep);
    world.Step(kStep);
    if (ui) ui->Build(480, 800);
  }
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5); ++i) Frame();
  }
  // Frames until `done` holds, at most `seconds` of game time; false when it never held.
  template <class F>
  bool Until(F done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  void Back() {
    tv::Input::Get().QueueKey(now, tv::kKeyBack);
    Frame();
  }
  tv::SceneObject* Find(const std::string& path) { return world.Find(path); }
  bool Shown(const std::string& path) {
    tv::SceneObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  // A tap on a button the player can see.
  void Click(const std::string& path) {
    tv::SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    auto* b = o->Get<tv::ui::Button>();
    ASSERT_NE(b, nullptr) << path;
    b->Click();
  }
  std::string TextAt(const std::string& path) {
    tv::SceneObject* o = Find(path);
    auto* t = o ? o->Get<tv::ui::Text>() : nullptr;
    return t ? t->text : "(none)";
  }

  double now = 0;
  tv::ui::UiSystem* ui = nullptr;
};

}  // namespace game
