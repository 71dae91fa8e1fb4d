// The three boot scenes played headless from the real content files, with every component type of the
// game registered as the program registers them.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/boot_components.h"
#include "core/modules.h"
#include "platform/anim/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/scene/world.h"
#include "platform/store/kv_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"
#include "platform/text/language_fonts.h"
#include "tests/support/fresh_game.h"

namespace game {
namespace {

constexpr float kFrame = 1 / 60.f;

class BootScenes : public FreshGameTest {
 protected:
  void SetUp() override { StartFresh("Boot0123456789abcdef"); }
  // Steps frames until the named scene is active; returns the game time then, or -1.
  double RunUntilScene(const std::string& name, double limit) {
    while (world.clock().sinceStart < limit) {
      world.Step(kFrame);
      if (world.activeScene() == name) return world.clock().sinceStart;
    }
    return -1;
  }
};

TEST_F(BootScenes, LogoThenLoadingThenMainScene) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("Logo", &error)) << error;
  auto* logo = world.Find("Splash")->Get<PreLoader>();
  ASSERT_NE(logo, nullptr);
  auto* cover = world.Find("Canvas/FadeCover")->Get<tv::ui::CanvasGroup>();
  world.Step(kFrame);
  EXPECT_GT(cover->alpha, 0.9f);  // fully covered at the start, fading out
  while (world.clock().sinceStart < 2) world.Step(kFrame);
  EXPECT_EQ(cover->alpha, 0.f);  // the logo shows
  EXPECT_EQ(logo->fadeAlpha(), 0.f);

  const double loading = RunUntilScene("LoadData", 10);
  ASSERT_GT(loading, 0) << world.lastError();
  EXPECT_NEAR(loading, 4.0, 0.05);  // about a second in, three of logo, a second out
  // The profile is loaded before anything reads it.
  EXPECT_EQ(Modules.totalUseGame, 1);
  EXPECT_EQ(store->GetInt("SaveTotalUseGame"), 1);
  EXPECT_EQ(Modules.totalKey, 0);
  EXPECT_TRUE(Modules.listResources);

  const double main = RunUntilScene("MainGame", 20);
  ASSERT_GT(main, 0) << world.lastError();
  // The pool waits 1 s before building, builds one chunk a fixed step, and the change waits 1.2 s more.
  EXPECT_GT(main - loading, 1.0 + 0.02 + 1.2 - 0.06);
  EXPECT_LT(main - loading, 1.0 + 2.0 + 1.2);
  world.Step(kFrame);

  // What the loading scene built survives, and the main scene bound its references.
  EXPECT_TRUE(Modules.poolTerrains);
  EXPECT_EQ(Modules.audioButton, "audioButton");
  ASSERT_EQ(Modules.audioSource.size(), 6u);
  for (const SceneRef& s : Modules.audioSource) {
    ASSERT_TRUE(s);
    EXPECT_NE(s->Get<tv::AudioSource>(), nullptr);
  }
  EXPECT_EQ(Modules.containMainGame.get(), world.Find("MainGame/containMainGame"));
  EXPECT_EQ(Modules.textCoinPlay.get(), world.Find("MainGame/containMainGame/HUD/textCoinPlay"));
  EXPECT_EQ(Modules.containOpenBox.get(), world.Find("MainGame/containOpenBox"));
  EXPECT_TRUE(Modules.itemCable);
  EXPECT_TRUE(Modules.panelFakeCity);
  EXPECT_TRUE(Modules.textDebug);
}

TEST_F(BootScenes, BarFollowsThePoolAndWaitsAfterTheEnd) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("LoadData", &error)) << error;
  auto* loader = world.Find("LoadData")->Get<LoadController>();
  ASSERT_NE(loader, nullptr);
  auto* fill = world.Find("Canvas/LoadingBar/Fill")->Get<tv::ui::Image>();
  std::vector<float> seen;
  double full = -1;
  bool panelShown = false;
  while (world.clock().sinceStart < 10) {
    world.Step(0.005f);
    if (world.activeScene() != "LoadData") break;  // the loader is gone with its scene
    if (seen.empty() || seen.back() != loader->progress) {
      seen.push_back(loader->progress);
      EXPECT_EQ(fill->fillAmount, loader->progress);
      // Orange at the start, green when full.
      EXPECT_NEAR(fill->color.g, 0x8C / 255.f + (0xD9 - 0x8C) / 255.f * loader->progress, 1e-3);
    }
    if (full < 0 && loader->progress >= 1) {
      full = world.clock().sinceStart;
      panelShown = world.Find("LoadData/Canvas/EffectPanelClose")->activeSelf();
    }
  }
  // The bar only ever fills, from empty to full, in several visible steps.
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), 0.f);
  EXPECT_EQ(seen.back(), 1.f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(panelShown);
  EXPECT_EQ(world.activeScene(), "MainGame");
  EXPECT_NEAR(world.clock().sinceStart - full, 1.2, 0.02);
}

TEST_F(BootScenes, LoadingDotsCycleOncePerSecond) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("LoadData", &error)) << error;
  world.Find("LoadData")->Get<LoadController>()->CancelInvoke();  // stay in the loading scene
  auto* dots = world.Find("Canvas/TextLoading")->Get<TextLoading>();
  ASSERT_NE(dots, nullptr);
  auto* label = world.Find("Canvas/TextLoading")->Get<tv::ui::Text>();
  std::vector<int> counts;
  std::vector<std::string> texts;
  for (double t : {0.2, 0.3, 1.3, 2.3, 3.3, 4.3}) {
    while (world.clock().sinceStart + 1e-6 < t) world.Step(0.01f);
    counts.push_back(dots->numDots());
    texts.push_back(label->text);
  }
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(texts, (std::vector<std::string>{"Loading", "Loading.", "Loading..", "Loading...", "Loading",
                                              "Loading."}));
  EXPECT_EQ(label->language, "EN");
}

// A boot text in the player's language takes that language's font: Japanese in the Latin face is boxes.
TEST_F(BootScenes, LoadingTextsTakeThePlayersLanguageFont) {
  Env().languageOverride = "JP";  // the profile load of the loading scene picks it
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("LoadData", &error)) << error;
  world.Find("LoadData")->Get<LoadController>()->CancelInvoke();
  while (world.clock().sinceStart < 1.5) world.Step(kFrame);
  EXPECT_EQ(world.Find("Canvas/TextLoading")->Get<tv::ui::Text>()->language, "JP");
}

// Once the bar is full, the glyphs a run will need in the player's language are already in the atlas:
// the score's characters and every text, at every size the texts use, at the screen's scale; and the
// main scene, loaded next, gets the same before its first frame of play.
TEST_F(BootScenes, FullBarLeavesTheScoreGlyphsInTheAtlas) {
  for (const char* code : {"EN", "JP"}) {
    Modules = ModulesState{};
    Env().languageOverride = code;
    tv::World w;  // a boot of its own
    w.SetContentDir("content");
    auto* ui = static_cast<tv::ui::UiSystem*>(w.AddSystem(std::make_unique<tv::ui::UiSystem>(w)));
    auto step = [&] {
      w.Step(kFrame);
      ui->Build(720, 1280);  // 1.5 pixels a unit
    };
    // Lays out the score's characters and each text under `scene` as a run would; true when that
    // drew no new glyph.
    auto ready = [&](const char* scene) {
      std::vector<tv::ui::Text*> texts;
      for (tv::SceneObject* root : w.roots())
        if (root->sceneName() == scene) root->GetAllInChildren(texts, true);
      EXPECT_FALSE(texts.empty()) << scene;
      const tv::text::LanguageFonts lf = tv::text::FontsForLanguage(ui->fonts(), code);
      const uint64_t version = ui->glyphs().Version();
      tv::text::TextLayout layout;
      for (tv::ui::Text* t : texts)
        for (tv::text::Font f : {lf.heading, lf.body, t->ResolveFont(ui->fonts())}) {
          tv::text::TextStyle style;
          style.font = f;
          style.size = t->fontSize * 1.5f;
          style.boxWidth = 2000;
          style.boxHeight = 200;
          for (const char* shown : {"x2 +150 0123456789 1:05.5", "0123456789", "-3", t->text.c_str()})
            ui->shaper().Layout(shown, style, layout);
        }
      return ui->glyphs().Version() == version;
    };
    std::string error;
    ASSERT_TRUE(w.LoadSceneNow("LoadData", &error)) << error;
    auto* loader = w.Find("LoadData")->Get<LoadController>();
    while (loader->progress < 1 && w.clock().sinceStart < 10) step();
    ASSERT_GE(loader->progress, 1.f) << code;
    EXPECT_TRUE(ready("LoadData")) << code << ": a glyph was drawn after loading";
    while (w.activeScene() != "MainGame" && w.clock().sinceStart < 20) step();
    step();
    ASSERT_EQ(w.activeScene(), "MainGame") << w.lastError();
    EXPECT_TRUE(ready("MainGame")) << code << ": a glyph of the main scene was drawn after its first frame";
  }
}

}  // namespace
}  // namespace game
