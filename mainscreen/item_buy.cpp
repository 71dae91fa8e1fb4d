/*
 * Spends the player's stock of two run items through on-screen buttons. The main screen builds a
 * button for each item in stock, stacked in one container, and from then on the button runs
 * itself. Its frame step turns a bound key into the same click a tap makes; the click lowers the
 * count in Modules, saves it and hands the item to the runner through RunHooks. Using the last one
 * triggers the closing animation. AddForeDown only changes the targets of the buttons above, and
 * their own frame steps then move them.
 */
#include "mainscreen/item_buy.h"

#include <algorithm>

#include "core/modules.h"
#include "core/profile_env.h"
#include "mainscreen/hud_record.h"
#include "mainscreen/page_main_game.h"
#include "mainscreen/run_record.h"
#include "mainscreen/screen_widgets.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {

namespace {
constexpr float kButtonRise = 120;   // the score booster's place above a head start
constexpr float kDropSpeed = 900;    // units a second a button falls into a freed place

float RunnerX() {
  tv::SceneObject* runner = Modules.mainCharacter.get();
  return runner ? runner->transform().position().x : 0.f;
}

// One item used from stock: the count, the save, the runner's use, and the button closes on the last.
void UseOne(ButtonItemBuy& button, int& stock, void (ModulesState::*save)(), TypeItems item) {
  if (stock < 1) return;
  // `stock` refers to the Modules field itself and the save takes no count, so the field must be
  // lowered before the save runs.
  stock -= 1;
  (Modules.*save)();
  if (tv::SceneObject* number = button.object().FindChild("Number")) SetNumber(number->ref(), stock);
  if (RunHooks().runFunctionItem) RunHooks().runFunctionItem(item, RunnerX(), true);
  if (stock <= 0) {
    stock = 0;
    Trigger(button.object().ref(), "TriClose");
  }
}
}  // namespace

void ButtonItemBuy::ClickButton() {
  if (Modules.statusGame != StatusGame::play || closing_) return;
  const bool guide = Modules.gameGuide == "YES";
  if (codeItem == "headStart") {
    if (!Modules.allowUseHoverbike) return;
    // The guide accepts this press only at step 5. It moves on to 6 and is stored as finished, so
    // a later press is an ordinary use.
    if (guide) {
      if (Modules.stepGuide != 5) return;
      Modules.stepGuide = 6;
      if (tv::SceneObject* panel = Modules.panelGameGuide.get()) {
        if (tv::SceneObject* text = panel->FindChild("TextGuide"))
          SetLocalText(text->ref(), "playBeginMove", "Gorgeous moves!\n<color=lime>Let's GO!</color>");
        if (tv::SceneObject* icon = panel->FindChild("IconItemBuy"))
          if (auto* image = icon->Get<tv::ui::Graphic>()) image->SetEnabled(false);
      }
      Modules.gameGuide = "NO";
      Modules.SaveGameGuide();
      Invoke("RemoveGuide", 1);
    }
    UseOne(*this, Modules.totalHeadStart, &ModulesState::SaveHeadStart, TypeItems::hoverbike);
    // The button stays visible while its closing animation plays; this flag makes further presses
    // do nothing in that time.
    if (Modules.totalHeadStart <= 0) closing_ = true;
  } else if (codeItem == "scoreBooster") {
    if (guide) return;
    UseOne(*this, Modules.totalScoreBooster, &ModulesState::SaveScoreBooster, TypeItems::scoreBooster);
    if (Modules.totalScoreBooster <= 0) closing_ = true;
  }
}

void ButtonItemBuy::AddForeDown() {
  tv::SceneObject* contain = object().parent();
  if (!contain) return;
  const float freed = object().transform().localPosition().y;
  for (tv::SceneObject* other : contain->children()) {
    auto* b = other->Get<ButtonItemBuy>();
    if (!b || b == this || b->codeItem == codeItem) continue;
    // Only buttons above the freed height move, and none goes below it. With the head start
    // closing at 0, the booster's target goes from 120 to 0; with the booster closing at 120, the
    // head start at 0 stays.
    if (b->targetY > freed) b->targetY = std::max(freed, b->targetY - kButtonRise);
  }
}

void ButtonItemBuy::HideButton() { object().SetActive(false); }

void ButtonItemBuy::RemoveGuide() {
  Show(Modules.panelGameGuide, false);
  if (PageMainGame* page = PageMainGame::Main())
    if (HasMethod(&page->object(), "ShowMissionsChallenge")) page->object().SendMessage("ShowMissionsChallenge");
}

// Repeats ClickButton's conditions without using anything, so a change to one belongs in the other
// too.
bool ButtonItemBuy::Usable() const {
  if (Modules.statusGame != StatusGame::play || closing_ || !object().activeInHierarchy()) return false;
  const bool guide = Modules.gameGuide == "YES";
  if (codeItem == "headStart") return Modules.allowUseHoverbike && (!guide || Modules.stepGuide == 5);
  return codeItem == "scoreBooster" && !guide;
}

void ButtonItemBuy::OnFrame(float dt) {
  // A keyboard or a pad presses the button by its bound key; at the guide's head-start step Enter or
  // the pad's A takes the head start too, as the guide's line first said.
  const tv::Input& in = tv::Input::Get();
  const bool headStart = codeItem == "headStart";
  // Both keys in one frame still make a single click, and ClickButton decides whether it counts.
  if (in.KeyPressed(headStart ? tv::kKeyHeadStart : tv::kKeyScoreBooster) ||
      (headStart && Modules.stepGuide == 5 && Modules.gameGuide == "YES" && in.KeyPressed(tv::kKeyEnter)))
    ClickButton();
  tv::Transform& t = object().transform();
  tv::Vec3 p = t.localPosition();
  if (p.y == targetY) return;
  // Only a fall is gradual: 120 units at 900 a second take about 0.13 s. A button below its target
  // jumps straight up. The clamp lands exactly on the target, which lets the equality test above
  // end the movement.
  p.y = p.y > targetY ? std::max(targetY, p.y - kDropSpeed * dt) : targetY;
  t.SetLocalPosition(p);
}

// --- the screen's part ---

void PageMainGame::CreateButtonItemBuys() {
  const bool headStart = Modules.totalHeadStart >= 1;
  if (headStart) CallButtonItemBuy(0, 0, Modules.iconHeadStart, Modules.totalHeadStart, "headStart");
  // Without a head start the booster takes the bottom place, y 0 instead of 120.
  if (Modules.totalScoreBooster >= 1)
    CallButtonItemBuy(0, headStart ? kButtonRise : 0, Modules.iconScoreBooster, Modules.totalScoreBooster,
                      "scoreBooster");
  SetAllowHoverbike(false);
}

void PageMainGame::ReCreateButtonItemBuys() {
  if (tv::SceneObject* contain = Modules.containButtonBuy.get())
    for (tv::SceneObject* c : contain->children()) object().world().Destroy(c);
  CreateButtonItemBuys();
}

void PageMainGame::CallButtonItemBuy(float pointX, float pointY, const std::string& iconButton, int totalTime,
                                     const std::string& codeItem) {
  tv::SceneObject* tpl = panelShowBuyItems.get();
  tv::SceneObject* contain = Modules.containButtonBuy.get();
  if (!tpl || !contain) return;
  tv::SceneObject* button = object().world().Instantiate(tpl, contain);
  button->SetActive(true);
  button->transform().SetLocalPosition({pointX, pointY, 0});
  button->transform().SetLocalRotation(tv::Quat::Identity());
  if (auto* b = button->Get<ButtonItemBuy>()) {
    b->codeItem = codeItem;
    // Must match the position set above: left at its default 0, a booster placed at 120 would
    // start falling at once.
    b->targetY = pointY;
  }
  if (tv::SceneObject* icon = button->FindChild("Icon"))
    if (auto* image = icon->Get<tv::ui::Image>(); image && !iconButton.empty()) image->sprite = iconButton;
  if (tv::SceneObject* number = button->FindChild("Number")) SetNumber(number->ref(), totalTime);
  // Locked or not, the padlock shows what the head start's lock says right now.
  if (tv::SceneObject* lock = button->FindChild("IconLock")) {
    const bool locked = codeItem == "headStart" && !Modules.allowUseHoverbike;
    // The IconLock object itself is left active; only its graphic and its children are switched.
    if (auto* image = lock->Get<tv::ui::Graphic>()) image->SetEnabled(locked);
    for (tv::SceneObject* c : lock->children()) c->SetActive(locked);
  }
  Trigger(button->ref(), "TriOpen");
}

}  // namespace game
