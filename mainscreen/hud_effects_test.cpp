// The run's small text effects: the count-up of a result and the floating "+n".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/modules.h"
#include "mainscreen/effect_up_score.h"
#include "mainscreen/hud_record.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

TEST(EffectUpScore, CountsPastTheScoreWithAPulseThenShowsItExactly) {
  tv::World world;
  tv::SceneObject* o = world.CreateObject("TextHighScore");
  auto* text = o->Add<tv::ui::Text>();
  text->fontSize = 20;
  text->color = {1, 1, 1, 1};
  auto* effect = o->Add<EffectUpScore>();
  world.Step(0.02f);
  text->text = "529";  // the last count's number
  effect->StartEffect(50);
  EXPECT_EQ(text->text, "0") << "a frame drawn before the first step shows the count's start, not the old number";
  std::vector<std::string> shown;
  float biggest = 0;
  tv::Color peak;
  for (int i = 0; i < 20 && effect->running(); ++i) {
    world.Step(0.02f);  // one fixed step a frame
    shown.push_back(text->text);
    if (text->fontSize > biggest) biggest = text->fontSize, peak = text->color;
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "55",
                                             "50"}));
  EXPECT_EQ(biggest, 25.f);  // 5 sizes up at the turn
  EXPECT_NEAR(peak.b, 4 / 255.f, 1e-3f);  // yellow at the peak
  EXPECT_EQ(text->fontSize, 20.f);  // back to its own look
  EXPECT_EQ(text->color, (tv::Color{1, 1, 1, 1}));
}

TEST(ShowPanelEffectAddPoint, ShowsTheSignedAmountWhereAskedGoesAfterItsTimeAndIsReused) {
  Modules = ModulesState{};
  tv::World world;
  tv::SceneObject* tpl = world.CreateTemplate("EffectAddPoint");
  tv::SceneObject* label = world.CreateObject("TextXPoint", tpl);
  label->Add<tv::ui::Text>();
  Modules.panelEffectAddPoint = tpl;
  tv::SceneObject* parent = world.CreateObject("parentKey");
  struct Case {
    int add;
    const char* shown;
  } cases[] = {{3, "+3"}, {0, "+0"}, {-2, "+-2"}};  // a loss keeps the plus sign before its minus
  for (const Case& c : cases) {
    ShowPanelEffectAddPoint(c.add, {4, 5, 0}, parent, 0.3f);
    tv::SceneObject* fx = parent->children().back();
    EXPECT_EQ(fx->FindChild("TextXPoint")->Get<tv::ui::Text>()->text, c.shown);
    EXPECT_EQ(fx->transform().localPosition().x, 4.f);
  }
  EXPECT_EQ(parent->children().size(), 3u);
  auto shown = [&] {
    int n = 0;
    for (tv::SceneObject* fx : parent->children()) n += fx->activeSelf();
    return n;
  };
  EXPECT_EQ(shown(), 3);
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(shown(), 0) << "each goes after its time";
  // The next one takes a spent effect instead of making another.
  ShowPanelEffectAddPoint(7, {1, 2, 0}, parent, 0.3f);
  EXPECT_EQ(parent->children().size(), 3u);
  ASSERT_EQ(shown(), 1);
  for (tv::SceneObject* fx : parent->children()) {
    if (!fx->activeSelf()) continue;
    EXPECT_EQ(fx->FindChild("TextXPoint")->Get<tv::ui::Text>()->text, "+7");
  }
  Modules = ModulesState{};
}

}  // namespace
}  // namespace game
