// The advert banner strip stays at the top of the screen through the menu and the run: the counters a
// player reads at a glance must not lie under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"
#include "tests/support/fresh_game.h"

namespace game {
namespace {

using tv::ui::UiRectF;

// Where an object lands on the 480 x 800 canvas, from its own rectangle and its parents'.
UiRectF CanvasRect(const tv::SceneObject* object) {
  if (!object) return {};
  const tv::SceneObject* parent = object->parent();
  const bool atCanvas = !parent || object->Get<tv::ui::Canvas>();
  const UiRectF outer = atCanvas ? UiRectF{0, 0, 480, 800} : CanvasRect(parent);
  const auto* rect = object->Get<tv::ui::UiRect>();
  return rect ? tv::ui::ResolveRect(outer, rect->placement()) : outer;
}

bool Overlaps(const UiRectF& a, const UiRectF& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The shipped scenes on a new player's game.
class HudLayout : public FreshGameTest {};

TEST_F(HudLayout, TopCountersAndButtonsSitClearOfTheBannerStrip) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("MainGame", &error)) << error;
  tv::SceneObject* banner = world.Instantiate("AdBanner");
  ASSERT_NE(banner, nullptr);
  const UiRectF strip = CanvasRect(banner);
  ASSERT_GT(strip.w * strip.h, 0);
  for (const char* path : {"containMainGame/HUD/HudBacks/XPointBack", "containMainGame/HUD/HudBacks/CoinBack",
                           "containMainGame/HUD/HudBacks/ScoreBack", "containMainGame/HUD/textXPointPlay",
                           "containMainGame/HUD/textCoinPlay", "containMainGame/HUD/textScorePlay",
                           "containMainGame/HUD/ButtonPause", "containMainGame/HUD/panelHighScoreNow",
                           "containMainGame/containUIMenu/parentSkis", "containMainGame/containUIMenu/parentKey",
                           "containMainGame/containUIMenu/MenuButtons/ButtonSetting"}) {
    const tv::SceneObject* object = world.Find(path);
    ASSERT_NE(object, nullptr) << path;
    const UiRectF r = CanvasRect(object);
    EXPECT_FALSE(Overlaps(r, strip)) << path << " at " << r.x << "," << r.y << " " << r.w << "x" << r.h
                                     << " lies under the banner at " << strip.x << "," << strip.y;
  }
}

// The panels a run shows together all the way (the rival or the duel's opponent, the taken mission, the
// practice label, the counters and buttons) each keep a place of their own.
TEST_F(HudLayout, PanelsShownTogetherThroughARunDoNotCoverEachOther) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("MainGame", &error)) << error;
  const std::string hud = "containMainGame/HUD/";
  const char* counters[] = {"HudBacks/XPointBack", "HudBacks/CoinBack", "HudBacks/ScoreBack", "ButtonPause",
                            "containButtonBuy"};
  struct Pair {
    std::string a, b;
  };
  std::vector<Pair> pairs = {{"panelHighScoreNow", "panelMissions"}, {"panelViewEnemy", "panelMissions"},
                             {"panelPractice", "panelHighScoreNow"}, {"panelPractice", "panelViewEnemy"},
                             {"panelPractice", "panelMissions"}};
  for (const char* panel : {"panelHighScoreNow", "panelViewEnemy", "panelMissions", "panelPractice"})
    for (const char* counter : counters) pairs.push_back({panel, counter});
  for (const Pair& p : pairs) {
    const tv::SceneObject* a = world.Find(hud + p.a);
    const tv::SceneObject* b = world.Find(hud + p.b);
    ASSERT_TRUE(a && b) << p.a << " / " << p.b;
    const UiRectF ra = CanvasRect(a), rb = CanvasRect(b);
    EXPECT_FALSE(Overlaps(ra, rb)) << p.a << " at " << ra.x << "," << ra.y << " " << ra.w << "x" << ra.h << " covers "
                                   << p.b << " at " << rb.x << "," << rb.y << " " << rb.w << "x" << rb.h;
  }
}

// A dialog's close button sits beside its title, never over it, even when the title is at its widest
// (a long word in large text fills the whole title box).
TEST_F(HudLayout, DialogTitlesSitClearOfTheirCloseButtons) {
  std::string error;
  ASSERT_TRUE(world.LoadSceneNow("MainGame", &error)) << error;
  int dialogs = 0;
  auto check = [&](auto&& self, const tv::SceneObject* object) -> void {
    const tv::SceneObject* title = object->FindChild("textTitle");
    const tv::SceneObject* close = object->FindChild("ButtonClose");
    if (title && close) {
      ++dialogs;
      const UiRectF t = CanvasRect(title), c = CanvasRect(close);
      EXPECT_FALSE(Overlaps(t, c)) << object->Path() << ": the title box " << t.x << ".." << t.x + t.w
                                             << " runs under the close button at " << c.x << ".." << c.x + c.w;
    }
    for (const tv::SceneObject* child : object->children()) self(self, child);
  };
  for (const tv::SceneObject* root : world.roots()) check(check, root);
  EXPECT_GT(dialogs, 0);
}

}  // namespace
}  // namespace game
