// The keys' focus on a small screen: a row of buttons, one switched off, one under a dialog.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/register.h"
#include "platform/ui/ui_system.h"

namespace tv::ui {
namespace {

class UiFocusTest : public ::testing::Test {
 protected:
  World world;
  UiSystem* ui = static_cast<UiSystem*>(world.AddSystem(std::make_unique<UiSystem>(world)));
  SceneObject* canvas = world.CreateObject("Canvas");
  Input in;
  double now = 0;
  int clicks = 0;
  std::string lastClicked;

  void SetUp() override {
    canvas->Add<Canvas>();
    RegisterUiComponents();
    in.SetNavigation(true);
    in.QueueDevice(0, InputDevice::Keyboard);
    Frame();
  }
  SceneObject* Box(const char* name, SceneObject* parent, UiRectF r) {
    SceneObject* o = world.CreateObject(name, parent);
    UiRect* rt = o->Add<UiRect>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->offset = {r.x, r.y};
    rt->size = {r.w, r.h};
    o->Add<Image>();
    return o;
  }
  Button* MakeButton(const char* name, SceneObject* parent, UiRectF r) {
    SceneObject* o = Box(name, parent, r);
    Button* b = o->Add<Button>();
    b->onClick = [this, name] {
      ++clicks;
      lastClicked = name;
    };
    return b;
  }
  // One frame as the program runs it: the last frame's layout answers the keys, then it is drawn.
  void Frame() {
    ui->Build(480, 800);
    in.BeginFrame(now);
    ui->HandleInput(in, 480, 800, 1 / 60.f);
    now += 1 / 60.0;
  }
  void Key(int key) {
    in.QueueKey(now, key);
    Frame();
  }
  std::string Focus() const {
    Selectable* s = ui->navFocus();
    return s ? s->object().name : "";
  }
};

// A screen like the menu: a wide prompt in the middle, two tiles under it, a switched-off and a
// non-interactable button, and two at the top.
//
//   [TopLeft]                [TopRight]
//       [    Prompt    ]
//   [Left]     [Dead]  (Hidden)   [Right]
TEST_F(UiFocusTest, ArrowsMoveToTheNearestReachableButtonThatWay) {
  MakeButton("TopLeft", canvas, {20, 20, 120, 60});
  MakeButton("TopRight", canvas, {340, 20, 120, 60});
  MakeButton("Prompt", canvas, {40, 520, 320, 60});
  MakeButton("Left", canvas, {20, 600, 120, 60});
  MakeButton("Right", canvas, {340, 600, 120, 60});
  MakeButton("Dead", canvas, {180, 600, 60, 60})->interactable = false;
  MakeButton("Hidden", canvas, {250, 600, 60, 60})->object().SetActive(false);
  Frame();
  EXPECT_EQ(Focus(), "") << "no focus before an arrow";
  const struct {
    int key;
    const char* focus;
  } steps[] = {
      {kKeyNavDown, "Prompt"},  // the first press: nearest the middle of the screen
      {kKeyNavDown, "Left"},    // the wide prompt sits over both tiles: the one nearer its centre
      {kKeyNavRight, "Right"},  // its row first, past the dead and the hidden ones, not the prompt just above
      {kKeyNavRight, "Right"},  // nothing further: it stays
      {kKeyNavUp, "Prompt"},
      {kKeyNavUp, "TopLeft"},
      {kKeyNavRight, "TopRight"},
      {kKeyNavDown, "Prompt"},
  };
  for (const auto& s : steps) {
    Key(s.key);
    EXPECT_EQ(Focus(), s.focus) << "after key " << std::hex << s.key;
  }
  EXPECT_EQ(clicks, 0) << "moving clicks nothing";
}

TEST_F(UiFocusTest, EnterClicksTheFocusOnceAndTheKeysTapGoesNowhere) {
  MakeButton("Play", canvas, {140, 600, 200, 60});
  Frame();
  // Nothing focused yet: Enter's tap reaches the game, as the full-screen tap.
  in.QueueTap(now);
  in.QueueKey(now, kKeyEnter);
  in.BeginFrame(now);
  ui->Build(480, 800);
  ui->HandleInput(in, 480, 800, 1 / 60.f);
  ASSERT_FALSE(in.pointerEvents().empty());
  EXPECT_FALSE(in.pointerEvents()[0].consumedByUi);
  now += 1;
  Frame();
  // Focused: Enter clicks it, and neither the tap's press nor its release reaches the game.
  Key(kKeyNavDown);
  ASSERT_EQ(Focus(), "Play");
  in.QueueTap(now);
  in.QueueKey(now, kKeyEnter);
  bool gameSaw = false;
  for (int i = 0; i < 20; ++i) {
    Frame();
    for (const PointerEvent& e : in.pointerEvents()) gameSaw = gameSaw || !e.consumedByUi;
    EXPECT_FALSE(in.KeyPressed(kKeyEnter)) << "the interface used the key";
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(gameSaw);
  // A remap row waiting for its key: Enter is that key, not a click.
  in.SetKeyCapture(true);
  Key(kKeyEnter);
  EXPECT_EQ(clicks, 1);
  in.SetKeyCapture(false);
}

TEST_F(UiFocusTest, ADialogTakesTheFocusAndTheFocusGoesWithAPointerOrARun) {
  MakeButton("Menu", canvas, {140, 600, 200, 60});
  SceneObject* dialog = Box("Dialog", canvas, {0, 0, 480, 800});  // covers the menu, as a dialog's shade does
  MakeButton("Ok", dialog, {140, 370, 200, 60});
  MakeButton("Close", dialog, {400, 300, 60, 60});
  // Still faded out as it opens: nothing to rest on yet.
  CanvasGroup* fade = dialog->Add<CanvasGroup>();
  fade->alpha = 0;
  Frame();
  Key(kKeyNavDown);
  EXPECT_EQ(Focus(), "");
  fade->alpha = 1;
  Frame();
  Key(kKeyNavDown);
  EXPECT_EQ(Focus(), "Ok");
  Key(kKeyNavDown);
  EXPECT_EQ(Focus(), "Ok") << "the menu under the dialog is out of reach";
  Key(kKeyNavUp);
  EXPECT_EQ(Focus(), "Close");
  Key(kKeyEnter);
  EXPECT_EQ(lastClicked, "Close");
  // The dialog goes: its button can no longer be reached and the focus goes with it; the next arrow
  // finds the menu's.
  dialog->SetActive(false);
  Frame();
  Frame();
  EXPECT_EQ(Focus(), "") << "the focus left with its dialog";
  Key(kKeyNavUp);
  EXPECT_EQ(Focus(), "Menu");
  // A mouse press puts it away.
  in.QueueDevice(now, InputDevice::Touch);
  in.QueuePress(now, {10, 10});
  Frame();
  EXPECT_EQ(Focus(), "");
  in.QueueRelease(now, {10, 10});
  in.QueueDevice(now, InputDevice::Keyboard);
  Key(kKeyNavUp);
  EXPECT_EQ(Focus(), "Menu");
  // So does a run in play.
  in.SetNavigation(false);
  Frame();
  EXPECT_EQ(Focus(), "");
  Key(kKeyNavUp);
  EXPECT_EQ(Focus(), "") << "in a run the arrows are the runner's";
}

// A list of ten rows showing three, with a button under it: down walks the rows, scrolling each into
// view, and leaves the list only after its last row.
TEST_F(UiFocusTest, DownWalksAListScrollingEachRowIntoView) {
  SceneObject* view = Box("List", canvas, {0, 100, 480, 300});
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
  static const char* kRows[] = {"R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"};
  for (const char* name : kRows) MakeButton(name, content, {0, 0, 480, 90})->object().Get<UiRect>()->size = {480, 90};
  sv->content = content->ref();
  MakeButton("Below", canvas, {140, 500, 200, 60});
  Frame();
  Key(kKeyNavUp);
  ASSERT_EQ(Focus(), "R2") << "the first press: the shown row nearest the middle";
  for (int row = 3; row < 10; ++row) {
    Key(kKeyNavDown);
    ASSERT_EQ(Focus(), kRows[row]);
    Frame();
    // Wholly inside the view now, so a click at its centre would press it.
    const UiRectF r = ui->navFocus()->object().Get<UiRect>()->rect();
    EXPECT_GE(r.y, 100.f) << kRows[row];
    EXPECT_LE(r.y + r.h, 400.f) << kRows[row];
    EXPECT_EQ(ui->HitTest({r.x + r.w / 2, r.y + r.h / 2}), ui->navFocus()) << kRows[row];
  }
  EXPECT_FLOAT_EQ(sv->y.position, sv->y.MaxPosition());
  Key(kKeyNavDown);
  EXPECT_EQ(Focus(), "Below");
  Key(kKeyNavUp);
  EXPECT_EQ(Focus(), "R9");
}

}  // namespace
}  // namespace tv::ui
