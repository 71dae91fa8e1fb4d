#include "platform/ui/ui_system.h"

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/text/language_fonts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/register.h"

namespace tv::ui {
namespace {

class Handler : public Component {
  TV_COMPONENT(Handler)
 public:
  int clicks = 0;
  void ClickPlay() { ++clicks; }
  METHODS(ClickPlay)
};

class UiSystemTest : public ::testing::Test {
 protected:
  World world;
  UiSystem* ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world)));
  SceneObject* canvas = world.CreateObject("Canvas");
  SceneObject* handlerObj = world.CreateObject("Page");
  Handler* handler = handlerObj->Add<Handler>();

  void SetUp() override {
    canvas->Add<Canvas>();
    RegisterUiComponents();
  }
  SceneObject* Box(const char* name, SceneObject* parent, UiRectF r) {
    SceneObject* o = world.CreateObject(name, parent);
    UiRect* rt = o->Add<UiRect>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->offset = {r.x, r.y};
    rt->size = {r.w, r.h};
    return o;
  }
  Button* MakeButton(const char* name, SceneObject* parent, UiRectF r) {
    SceneObject* o = Box(name, parent, r);
    o->Add<Image>();
    Button* b = o->Add<Button>();
    b->target = handlerObj->ref();
    b->method = "ClickPlay";
    return b;
  }
  // Runs one press-release at a reference-size pixel and says whether the game would see it.
  bool Tap(Vec2 at) {
    ui->Build(480, 800);
    Input in;
    in.QueuePress(0, at);
    in.QueueRelease(0.05, at);
    bool reachedGame = false;
    for (double t : {0.0, 0.05}) {
      in.BeginFrame(t);
      ui->HandleInput(in, 480, 800, 1 / 60.f);
      for (const PointerEvent& e : in.pointerEvents())
        if (e.phase == PointerPhase::Press && !e.consumedByUi) reachedGame = true;
    }
    return reachedGame;
  }
};

TEST_F(UiSystemTest, ButtonsCallHandlersByNameAndGameGetsTheRest) {
  MakeButton("Play", canvas, {100, 100, 200, 80});
  struct {
    const char* why;
    Vec2 at;
    int clicks;
    bool game;
  } cases[] = {
      {"press on the button clicks it", {150, 130}, 1, false},
      {"press beside it reaches the game", {50, 50}, 0, true},
      {"just past its right edge", {300, 130}, 0, true},
  };
  for (const auto& c : cases) {
    handler->clicks = 0;
    EXPECT_EQ(Tap(c.at), c.game) << c.why;
    EXPECT_EQ(handler->clicks, c.clicks) << c.why;
  }
}

TEST_F(UiSystemTest, HitTestingThroughGroups) {
  struct {
    const char* why;
    bool groupInteractable, groupBlocks, coverOnTop;
    int clicks;
    bool game;
  } cases[] = {
      {"open group", true, true, false, 1, false},
      {"non-interactable group: nothing reacts, press goes to the game", false, true, false, 0, true},
      {"group passes presses through to the button below", true, false, false, 1, false},
      {"a plain picture on top covers the button", true, true, true, 0, true},
  };
  for (const auto& c : cases) {
    World w;
    UiSystem* sys = static_cast<UiSystem*>(w.AddSystem(std::make_unique<UiSystem>(w)));
    SceneObject* cv = w.CreateObject("Canvas");
    cv->Add<Canvas>();
    SceneObject* page = w.CreateObject("Page");
    Handler* h = page->Add<Handler>();
    SceneObject* below = w.CreateObject("Below", cv);  // a button under the dialog
    below->Add<UiRect>()->size = {480, 800};
    below->Add<Image>();
    Button* under = below->Add<Button>();
    under->target = page->ref();
    under->method = "ClickPlay";
    SceneObject* dialog = w.CreateObject("Dialog", cv);
    dialog->Add<UiRect>()->size = {480, 800};
    CanvasGroup* g = dialog->Add<CanvasGroup>();
    g->interactable = c.groupInteractable;
    g->blocksRaycasts = c.groupBlocks;
    SceneObject* ok = w.CreateObject("Ok", dialog);
    ok->Add<UiRect>()->size = {200, 80};
    ok->Add<Image>();
    Button* okb = ok->Add<Button>();
    okb->target = page->ref();
    okb->method = "ClickPlay";
    if (c.coverOnTop) {
      SceneObject* cover = w.CreateObject("Cover", cv);
      cover->Add<UiRect>()->size = {480, 800};
      cover->Add<Image>();
    }
    // With the group non-interactable the covered "Below" button must not react either: the
    // dialog's button is the topmost target. With the group passing presses, Below gets it.
    sys->Build(480, 800);
    Input in;
    in.QueuePress(0, {240, 400});
    in.QueueRelease(0.05, {240, 400});
    bool game = false;
    for (double t : {0.0, 0.05}) {
      in.BeginFrame(t);
      sys->HandleInput(in, 480, 800, 1 / 60.f);
      for (const PointerEvent& e : in.pointerEvents())
        if (e.phase == PointerPhase::Press && !e.consumedByUi) game = true;
    }
    EXPECT_EQ(h->clicks, c.clicks) << c.why;
    EXPECT_EQ(game, c.game) << c.why;
  }
}

TEST_F(UiSystemTest, ReleaseOutsideCancelsAndDisabledDoesNothing) {
  Button* b = MakeButton("Play", canvas, {100, 100, 200, 80});
  ui->Build(480, 800);
  Input in;
  in.QueuePress(0, {150, 130});
  in.QueueMove(0.02, {400, 600});
  in.QueueRelease(0.05, {400, 600});
  for (double t : {0.0, 0.02, 0.05}) {
    in.BeginFrame(t);
    ui->HandleInput(in, 480, 800, 1 / 60.f);
    for (const PointerEvent& e : in.pointerEvents()) EXPECT_TRUE(e.consumedByUi);  // the gesture stays ours
  }
  EXPECT_EQ(handler->clicks, 0);
  b->interactable = false;
  EXPECT_TRUE(Tap({150, 130}));
  EXPECT_EQ(handler->clicks, 0);
}

TEST_F(UiSystemTest, ScriptClicksByPathAndUnknownMethodIsHarmless) {
  Button* b = MakeButton("Play", canvas, {0, 0, 10, 10});
  Input in;
  in.QueueClick(0, "Canvas/Play");
  in.QueueClick(0, "Canvas/Nothing");
  in.BeginFrame(0);
  ui->HandleInput(in, 480, 800, 0);
  EXPECT_EQ(handler->clicks, 1);
  b->method = "NoSuchMethod";
  b->Click();  // one log line, no crash
  EXPECT_EQ(handler->clicks, 1);
}

TEST_F(UiSystemTest, ScrollViewClipsAndTakesDragsFromItsButtons) {
  SceneObject* view = Box("List", canvas, {0, 100, 480, 300});
  view->Add<Image>();
  ScrollView* sv = view->Add<ScrollView>();
  SceneObject* content = world.CreateObject("Content", view);
  UiRect* cr = content->Add<UiRect>();
  cr->anchorMin = {0, 0};
  cr->anchorMax = {1, 0};
  cr->pivot = {0.5f, 0};
  cr->size = {0, 0};
  LayoutGroup* lg = content->Add<LayoutGroup>();
  lg->fitContent = true;
  lg->spacing = 10;
  for (int i = 0; i < 10; ++i) {
    Button* b = MakeButton("Row", content, {0, 0, 480, 90});
    b->object().Get<UiRect>()->size = {480, 90};
  }
  sv->content = content->ref();
  ui->Build(480, 800);
  EXPECT_FLOAT_EQ(cr->rect().h, 10 * 90 + 9 * 10);  // content fits its rows
  // Every row's vertices sit in a batch clipped to the view.
  const DrawList& list = ui->drawList();
  bool clipped = false;
  for (const UiBatch& batch : list.batches)
    if (batch.scissor.enabled) {
      clipped = true;
      EXPECT_EQ(batch.scissor.y, 100);
      EXPECT_EQ(batch.scissor.height, 300);
    }
  EXPECT_TRUE(clipped);
  // A row below the view's bottom edge cannot be pressed.
  EXPECT_EQ(ui->HitTest({240, 450}), nullptr);
  // Dragging up from a row scrolls instead of clicking.
  Input in;
  in.QueuePress(0, {240, 350});
  for (int i = 1; i <= 10; ++i) in.QueueMove(i * 0.016, {240, 350.f - 20.f * static_cast<float>(i)});
  in.QueueRelease(0.2, {240, 150});
  for (int f = 0; f <= 13; ++f) {
    in.BeginFrame(f * 0.016);
    ui->HandleInput(in, 480, 800, 0.016f);
    ui->Build(480, 800);
  }
  EXPECT_EQ(handler->clicks, 0);
  EXPECT_GT(sv->y.position, 150);
  for (int f = 0; f < 600; ++f) {
    Input idle;
    ui->HandleInput(idle, 480, 800, 0.016f);
    ui->Build(480, 800);
  }
  EXPECT_LE(sv->y.position, sv->y.MaxPosition() + 0.01f);  // settled inside the range
  EXPECT_NEAR(sv->y.MaxPosition(), 990 - 300, 0.01f);

  // The wheel over the list (over a row, too) scrolls it within its range; elsewhere it does nothing.
  sv->y.SetNormalized(1);
  auto wheel = [&](Vec2 at, float notches) {
    Input w;
    w.QueueWheel(0, at, {0, notches});
    w.BeginFrame(0);
    ui->HandleInput(w, 480, 800, 0.016f);
    ui->Build(480, 800);
    return sv->y.position;
  };
  EXPECT_NEAR(wheel({240, 250}, 2), 690 - 120, 0.01f) << "two notches up: toward the top";
  EXPECT_NEAR(wheel({240, 250}, 50), 0, 0.01f) << "never past the top";
  EXPECT_NEAR(wheel({240, 250}, -50), 690, 0.01f) << "never past the bottom";
  EXPECT_NEAR(wheel({240, 600}, 2), 690, 0.01f) << "not over the list";
  EXPECT_EQ(handler->clicks, 0);
}

TEST_F(UiSystemTest, LayoutAtThreeScreenSizesAndTextStaysInPixels) {
  SceneObject* label = world.CreateObject("Label", canvas);
  UiRect* r = label->Add<UiRect>();
  r->anchorMin = {0, 1};
  r->anchorMax = {1, 1};
  r->pivot = {0.5f, 1};
  r->size = {-40, 60};
  Text* t = label->Add<Text>();
  t->text = "HIGH SCORE";
  t->fontSize = 30;
  struct {
    int w, h;
    float scale;
  } screens[] = {{480, 800, 1}, {720, 1280, 1.5f}, {1080, 2340, 2.25f}};
  for (const auto& s : screens) {
    const DrawList& list = ui->Build(s.w, s.h);
    EXPECT_EQ(r->rect().w, 440);
    EXPECT_FLOAT_EQ(r->rect().y + r->rect().h, static_cast<float>(s.h) / s.scale);
    EXPECT_NEAR(t->layout().size, 30 * s.scale, 0.5f);  // rasterised at screen pixels: crisp
    float minX = 1e9f, maxX = -1e9f;
    for (const UiVertex& v : list.vertices) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
    }
    EXPECT_GE(minX, 20 * s.scale - 1);
    EXPECT_LE(maxX, 460 * s.scale + 1);
  }
}

// A screen laid out while hidden has its text shaped at the size it will show at, takes no press and
// draws nothing, and the shown screen's own buttons keep working.
TEST_F(UiSystemTest, AHiddenScreenLaidOutAheadIsReadyYetTakesNoPress) {
  MakeButton("Play", canvas, {100, 100, 200, 80});
  SceneObject* screen = world.CreateObject("Screen");
  SceneObject* ui2 = world.CreateObject("UI", screen);
  ui2->Add<Canvas>();
  MakeButton("Cover", ui2, {0, 0, 480, 800});  // would take every press if it were live
  SceneObject* off = Box("Off", ui2, {0, 0, 10, 10});
  off->SetActive(false);  // switched off itself: stays unlaid
  Text* offText = off->Add<Text>();
  offText->text = "NO";
  SceneObject* label = Box("Label", ui2, {0, 0, 400, 60});
  Text* t = label->Add<Text>();
  t->text = "NEW HIGH SCORE";
  t->fontSize = 30;
  screen->SetActive(false);
  const DrawList& before = ui->Build(720, 1280);
  const size_t vertices = before.vertices.size();
  ui->LayOutHidden(*screen);
  EXPECT_NEAR(t->layout().size, 45, 0.5f) << "shaped at the screen's scale";
  EXPECT_FALSE(t->layout().quads.empty());
  EXPECT_TRUE(offText->layout().quads.empty()) << "what is switched off itself is left alone";
  ui->LayOutHidden(*off);
  EXPECT_FALSE(offText->layout().quads.empty()) << "unless it is the part asked for";
  EXPECT_FALSE(off->activeSelf());
  EXPECT_EQ(ui->drawList().vertices.size(), vertices) << "the frame's draw list is untouched";

  // Hit tests read the frame last drawn: a press lands on the shown button, not the hidden cover.
  double now = 0;
  auto tap = [&](Vec2 at) {
    Input in;
    in.QueuePress(now, at);
    in.QueueRelease(now + 0.05, at);
    bool reachedGame = false;
    for (double when : {now, now + 0.05}) {
      in.BeginFrame(when);
      ui->HandleInput(in, 720, 1280, 1 / 60.f);
      for (const PointerEvent& e : in.pointerEvents())
        if (e.phase == PointerPhase::Press && !e.consumedByUi) reachedGame = true;
    }
    now += 1;
    return reachedGame;
  };
  EXPECT_FALSE(tap({150 * 1.5f, 130 * 1.5f}));
  EXPECT_EQ(handler->clicks, 1) << "the shown button";
  EXPECT_TRUE(tap({50 * 1.5f, 50 * 1.5f})) << "beside it the game gets the press";
  EXPECT_EQ(handler->clicks, 1) << "and the hidden cover is never clicked";
}

TEST_F(UiSystemTest, SliderToggleAndInputField) {
  SceneObject* so = Box("Volume", canvas, {40, 100, 400, 40});
  so->Add<Image>();
  Slider* slider = so->Add<Slider>();
  EXPECT_FALSE(Tap({340, 120}));  // the slider takes the press from the game
  slider->value = 0;
  ui->Build(480, 800);
  Input in;
  in.QueuePress(0, {340, 120});
  in.BeginFrame(0);
  ui->HandleInput(in, 480, 800, 0);
  EXPECT_NEAR(slider->value, 0.75f, 0.01f);
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  slider->SetValue(12.7f);
  EXPECT_EQ(slider->value, 10);

  SceneObject* field = Box("Name", canvas, {40, 200, 400, 60});
  field->Add<Image>();
  InputField* f = field->Add<InputField>();
  struct {
    const char* why;
    InputFilter filter;
    int maxLength;
    const char* typed;
    const char* result;
  } cases[] = {
      {"length limit counts characters", InputFilter::Standard, 3, "Tiếng", "Tiế"},
      {"integer keeps digits and a leading minus", InputFilter::Integer, 0, "-12a-3", "-123"},
      {"decimal takes one point", InputFilter::Decimal, 0, "1.2.3", "1.23"},
      {"control characters never enter", InputFilter::Standard, 0, "a\tb\x01", "ab"},
      {"names: letters and single spaces", InputFilter::Name, 0, "  Max  Power1", "Max Power"},
  };
  for (const auto& c : cases) {
    f->text.clear();
    f->filter = c.filter;
    f->maxLength = c.maxLength;
    f->Insert(c.typed);
    EXPECT_EQ(f->text, c.result) << c.why;
  }
  f->text = "ab\xC3\xA9";
  f->Backspace();
  EXPECT_EQ(f->text, "ab");  // a whole character goes, not half of it
}

// Each canvas turns pointer pixels into its own units: a slider under a height-matched canvas follows
// the finger on any screen, whatever the scale of the canvas laid out last.
TEST_F(UiSystemTest, DragsFollowTheScaleOfTheirOwnCanvas) {
  SceneObject* hud = world.CreateObject("Hud");
  Canvas* cv = hud->Add<Canvas>();
  cv->match = 1;
  cv->sortOrder = -1;  // the fixture's width-matched canvas is laid out after it
  SceneObject* so = Box("Volume", hud, {40, 100, 400, 40});
  so->Add<Image>();
  Slider* slider = so->Add<Slider>();
  struct {
    const char* why;
    int w, h;
    float scale;  // pixels per unit of the height-matched canvas
  } cases[] = {
      {"wide screen: the height sets the scale, not the width", 960, 1200, 1.5f},
      {"tall phone: 2340 / 800", 1080, 2340, 2.925f},
  };
  for (const auto& c : cases) {
    slider->value = 0;
    ui->Build(c.w, c.h);
    auto at = [&](float x) { return Vec2{x * c.scale, 120 * c.scale}; };
    Input in;
    in.QueuePress(0, at(140));
    in.QueueMove(0.02, at(340));
    in.QueueRelease(0.04, at(340));
    std::vector<float> values;
    for (double t : {0.0, 0.02, 0.04}) {
      in.BeginFrame(t);
      ui->HandleInput(in, c.w, c.h, 1 / 60.f);
      values.push_back(slider->value);
    }
    EXPECT_NEAR(values[0], 0.25f, 0.01f) << c.why << ": the press lands a quarter along";
    EXPECT_NEAR(values[1], 0.75f, 0.01f) << c.why << ": the drag moves it 200 units";
  }
}

// A row laid out left to right: preferred widths hold, the space left over goes to the flexible
// children in proportion to their weights, and an element that opts out keeps its own place.
TEST_F(UiSystemTest, HorizontalLayoutHonoursLayoutElements) {
  SceneObject* row = Box("Row", canvas, {0, 0, 400, 50});
  LayoutGroup* lg = row->Add<LayoutGroup>();
  lg->vertical = false;
  lg->spacing = 10;
  lg->paddingLeft = 20;
  lg->paddingRight = 20;
  lg->paddingTop = 5;
  lg->paddingBottom = 5;
  struct Child {
    float ownWidth, preferred, flexible;
    bool ignore = false;
  };
  struct {
    const char* why;
    std::vector<Child> children;
    std::vector<float> x, w;
  } cases[] = {
      {"no element: the rect's own width", {{60, -1, 0}, {80, -1, 0}}, {20, 90}, {60, 80}},
      {"preferred wins over the rect's width", {{60, 44, 0}, {60, 100, 0}}, {20, 74}, {44, 100}},
      {"one flexible child takes all that is left", {{0, 44, 0}, {0, 0, 1}, {0, 70, 0}}, {20, 74, 310},
       {44, 226, 70}},
      {"weights 1 and 3 share 200 as 50 and 150", {{0, 75, 1}, {0, 75, 3}}, {20, 155}, {125, 225}},
      {"overfull: no share, the row runs past its end", {{0, 200, 1}, {0, 200, 1}}, {20, 230}, {200, 200}},
      {"an ignored child is not placed and takes no room", {{60, -1, 0}, {30, -1, 1, true}, {0, 0, 1}},
       {20, 0, 90}, {60, 30, 290}},
  };
  for (const auto& c : cases) {
    for (SceneObject* old : std::vector<SceneObject*>(row->children().begin(), row->children().end()))
      world.Destroy(old);
    std::vector<UiRect*> rects;
    for (const Child& k : c.children) {
      SceneObject* o = Box("Cell", row, {0, 0, k.ownWidth, 20});
      LayoutElement* e = o->Add<LayoutElement>();
      e->preferredWidth = k.preferred;
      e->flexibleWidth = k.flexible;
      e->flexibleHeight = 5;  // the cross axis: no effect on a row
      e->ignoreLayout = k.ignore;
      rects.push_back(o->Get<UiRect>());
    }
    ui->Build(480, 800);
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_FLOAT_EQ(rects[i]->rect().x, c.x[i]) << c.why << ", child " << i;
      EXPECT_FLOAT_EQ(rects[i]->rect().w, c.w[i]) << c.why << ", child " << i;
      if (!c.children[i].ignore) {
        EXPECT_FLOAT_EQ(rects[i]->rect().y, 5) << c.why << ": fills the height inside the padding";
        EXPECT_FLOAT_EQ(rects[i]->rect().h, 40) << c.why;
      }
    }
  }
}

// A picture slot shows its placeholder sprite until a picture is set, and again when a set picture
// is unusable; without a placeholder it draws nothing rather than a white box.
TEST_F(UiSystemTest, RawImageShowsItsPlaceholderUntilAPictureComes) {
  std::string error;
  ASSERT_TRUE(ui->sprites().LoadRecipesFromText(
      R"({"sprites": [{"name": "avatar", "size": [4, 2], "shapes": [{"rect": [0, 0, 4, 2], "color": "#FF0000"}]}]})",
      &error))
      << error;
  ASSERT_TRUE(world.LoadSceneFromText("Board", R"({"objects": [{"name": "C", "components": [{"type": "Canvas"}],
    "children": [
      {"name": "Avatar", "components": [{"type": "UiRect", "size": [40, 40]}, {"type": "RawImage", "placeholder": "avatar"}]},
      {"name": "Bare", "components": [{"type": "UiRect", "size": [40, 40]}, {"type": "RawImage"}]}]}]})",
                                      &error))
      << error;
  RawImage* avatar = world.Find("Board/C/Avatar")->Get<RawImage>();
  RawImage* bare = world.Find("Board/C/Bare")->Get<RawImage>();
  auto drawn = [&](const RawImage* r) {
    const DrawList& list = ui->Build(480, 800);
    for (const UiBatch& b : list.batches)
      if (b.texture == r->page().id && b.indexCount > 0) return true;
    return false;
  };
  auto first = [](const RawImage* r) {
    const uint8_t* p = r->page().pixels;
    return std::vector<int>{r->page().width, r->page().height, p[0], p[1], p[2], p[3]};
  };
  ASSERT_TRUE(avatar->hasPicture());
  EXPECT_EQ(first(avatar), (std::vector<int>{4, 2, 255, 0, 0, 255})) << "the placeholder's own pixels";
  EXPECT_TRUE(drawn(avatar));
  EXPECT_FALSE(bare->hasPicture());
  EXPECT_FALSE(drawn(bare));

  const uint8_t blue[] = {0, 0, 255, 255};
  const uint64_t before = avatar->page().version;
  avatar->SetPicture(1, 1, blue);
  EXPECT_EQ(first(avatar), (std::vector<int>{1, 1, 0, 0, 255, 255}));
  EXPECT_GT(avatar->page().version, before) << "the renderer uploads the new picture";
  avatar->SetPicture(2, 2, blue);  // four pixels promised, one given
  EXPECT_EQ(first(avatar), (std::vector<int>{4, 2, 255, 0, 0, 255})) << "a bad picture puts the placeholder back";
  bare->SetPicture(1, 1, blue);
  bare->SetPicture(0, 0, {});
  EXPECT_FALSE(bare->hasPicture());
  EXPECT_FALSE(drawn(bare));
}

// Typing reaches the field that has the focus; Enter or the back key ends it, and the game never
// sees that back key (it would close the dialog the field sits in).
TEST_F(UiSystemTest, AFocusedFieldTakesTheTypedText) {
  SceneObject* field = Box("Name", canvas, {40, 200, 400, 60});
  field->Add<Image>();
  InputField* f = field->Add<InputField>();
  Text* view = Box("Shown", field, {0, 0, 400, 60})->Add<Text>();
  f->textView = ObjectRef(&view->object());
  ui->Build(480, 800);
  Input in;
  in.QueueText(0, "lost");  // before any field has the focus
  in.QueuePress(0.1, {100, 230});
  in.QueueRelease(0.15, {100, 230});
  in.QueueText(0.2, "Ann");
  in.QueueText(0.2, "a");
  in.QueueKey(0.3, kKeyBackspace);
  in.QueueKey(0.4, kKeyBack);
  in.QueueKey(0.5, kKeyBack);
  std::vector<bool> entry, backSeen;
  for (double t : {0.0, 0.1, 0.15, 0.2, 0.3, 0.4, 0.5}) {
    in.BeginFrame(t);
    ui->HandleInput(in, 480, 800, 1 / 60.f);
    entry.push_back(in.textEntry());
    backSeen.push_back(in.KeyPressed(kKeyBack));
    ui->Build(480, 800);
    if (t == 0.3) {
      EXPECT_EQ(view->text, "Ann|") << "a caret while the field has the focus";
    }
  }
  EXPECT_EQ(view->text, "Ann");
  EXPECT_FALSE(f->focused());
  EXPECT_EQ(entry, (std::vector<bool>{false, false, true, true, true, false, false}));
  EXPECT_EQ(backSeen, (std::vector<bool>{false, false, false, false, false, false, true}))
      << "the back key that ends editing is the field's; the next one is the game's";

  // A field whose dialog closes while it has the focus lets the keyboard steer again.
  in.QueuePress(1, {100, 230});
  in.QueueRelease(1.05, {100, 230});
  for (double t : {1.0, 1.05}) {
    in.BeginFrame(t);
    ui->HandleInput(in, 480, 800, 1 / 60.f);
  }
  ASSERT_TRUE(in.textEntry());
  field->SetActive(false);
  in.BeginFrame(1.1);
  ui->HandleInput(in, 480, 800, 1 / 60.f);
  EXPECT_FALSE(in.textEntry());
  EXPECT_FALSE(f->focused());
}

}  // namespace
}  // namespace tv::ui

namespace tv::ui {
namespace {

// The gallery scene loads, every text shapes without missing-glyph boxes and nothing lands off screen.
TEST(GalleryScene, LoadsAndFitsTheScreen) {
  RegisterUiComponents();
  World world;
  auto* ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world)));
  std::string error;
  ASSERT_TRUE(ui->LoadSprites("content/ui/sprites.json", &error)) << error;
  world.SetContentDir("content");
  ASSERT_TRUE(world.LoadSceneNow("Gallery", &error)) << error;
  world.Step(1 / 60.f);
  const DrawList& list = ui->Build(480, 800);
  ASSERT_FALSE(list.vertices.empty());
  // Outside a scroll view's clip everything must be on screen; inside, the clip is.
  for (const UiBatch& b : list.batches) {
    const float x0 = b.scissor.enabled ? b.scissor.x : 0, y0 = b.scissor.enabled ? b.scissor.y : 0;
    const float x1 = b.scissor.enabled ? x0 + b.scissor.width : 480, y1 = b.scissor.enabled ? y0 + b.scissor.height : 800;
    EXPECT_LE(x1, 480);
    EXPECT_LE(y1, 800);
    if (b.scissor.enabled) continue;
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
      const UiVertex& v = list.vertices[list.indices[i]];
      EXPECT_TRUE(v.x >= x0 - 0.5f && v.x <= x1 + 0.5f && v.y >= y0 - 0.5f && v.y <= y1 + 0.5f) << v.x << "," << v.y;
    }
  }
  std::vector<Text*> texts;
  world.Find("Canvas")->GetAllInChildren(texts);
  int languages = 0;
  for (Text* t : texts) {
    if (t->language.empty()) continue;
    ++languages;
    EXPECT_TRUE(t->layout().fits) << t->text;
    ui->shaper().Layout(t->text, [&] {
      text::TextStyle s;
      s.font = text::FontsForLanguage(ui->fonts(), t->language).body;
      s.boxWidth = 1000;
      s.boxHeight = 100;
      return s;
    }(), *std::make_unique<text::TextLayout>());
    for (const auto& g : ui->shaper().Glyphs()) EXPECT_NE(g.glyph, 0u) << t->language << ": " << t->text;
  }
  EXPECT_EQ(languages, 11);
}

}  // namespace
}  // namespace tv::ui

namespace tv::ui {
namespace {

// A panel pushed around by a 2D body: the body writes the transform (y up), the panel follows it.
TEST_F(UiSystemTest, PanelFollowsItsTransformWithCanvasYDown) {
  SceneObject* panel = Box("Eaten", canvas, {0, 0, 50, 50});
  panel->Get<UiRect>()->followTransform = true;
  panel->transform().SetLocalPosition({30, -120, 0});
  ui->Build(480, 800);
  EXPECT_FLOAT_EQ(panel->Get<UiRect>()->rect().x, 30);
  EXPECT_FLOAT_EQ(panel->Get<UiRect>()->rect().y, 120);
}

}  // namespace
}  // namespace tv::ui
