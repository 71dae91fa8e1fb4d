/*
 * Shows a timed panel for a running power-up and ends the power-up when the time is out.
 * SetPanelShowItem renews the panel an item already has, or picks a free slot, takes a waiting
 * panel or makes one, and calls Setup. OnFixedStep drops the panel into place and counts; at the
 * end SetClosePanel schedules DestroyPanel, which has the runner remove the power-up, closes the
 * gap in the column and calls Release. Release hides the panel under the pool for reuse. Even
 * slots form the left column, odd slots the right.
 */
#include "runner/panel_show_use_item.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/modules.h"
#include "platform/anim/animator.h"
#include "platform/scene/random.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"

namespace game {

namespace {
constexpr float kDropFrom = 40;     // a new panel starts this far above its slot
constexpr float kDropSpeed = 12;    // canvas units per fixed step while dropping into place
constexpr float kCloseSeconds = 0.3f;

HeroController* Runner() {
  tv::SceneObject* o = Modules.mainCharacter.get();
  return o ? o->Get<HeroController>() : nullptr;
}

bool StockButtonsShown() { return Modules.totalHeadStart != 0 || Modules.totalScoreBooster != 0; }

constexpr int kPanelsPerColumn = 4;  // waiting panels kept per column template

// Panels wait, hidden, under the pickups object that lasts the whole game; each is marked with the name
// of the template it was made from.
tv::SceneObject* PanelPool() { return Modules.poolOthers.get(); }

// A panel fits if it is hidden, carries this template's mark and has the component; left and right
// panels are therefore not mixed up.
tv::SceneObject* TakeWaitingPanel(const tv::SceneObject& proto) {
  tv::SceneObject* pool = PanelPool();
  if (!pool) return nullptr;
  for (tv::SceneObject* o : pool->children())
    if (!o->activeSelf() && o->tag == proto.name && o->Get<PanelShowUseItem>()) return o;
  return nullptr;
}

// The tag is what later lets Release keep the panel and TakeWaitingPanel find it.
tv::SceneObject* MakePanel(tv::SceneObject& proto, tv::SceneObject* parent) {
  tv::SceneObject* o = proto.world().Instantiate(&proto, parent);
  o->tag = proto.name;
  if (!o->Get<PanelShowUseItem>()) o->Add<PanelShowUseItem>();
  return o;
}
}  // namespace

void PreparePanels() {
  tv::SceneObject* pool = PanelPool();
  if (!pool) return;
  for (const SceneRef* ref : {&Modules.panelShowEatItemsLeft, &Modules.panelShowEatItemsRight}) {
    tv::SceneObject* proto = ref->get();
    if (!proto) continue;
    int waiting = 0;
    // Adds 1 for a hidden panel of this template. Counting what is there makes a repeated call add
    // just the missing ones: with three waiting, one is made.
    for (tv::SceneObject* o : pool->children()) waiting += o->tag == proto->name && !o->activeSelf();
    for (; waiting < kPanelsPerColumn; ++waiting) MakePanel(*proto, pool)->SetActive(false);
  }
  // The holder takes every waiting panel at most, each moved under it when shown.
  if (tv::SceneObject* contain = Modules.containMesItems.get()) {
    size_t panels = contain->children().size();
    for (tv::SceneObject* o : pool->children()) panels += !o->activeSelf() && o->Get<PanelShowUseItem>();
    contain->ReserveChildren(panels);
  }
}

// Pending calls are cancelled first, so a delayed DestroyPanel cannot reach a panel that is
// already waiting or in use again. Without a pool or a template mark the panel could not be found
// again, so it is destroyed.
void PanelShowUseItem::Release() {
  CancelInvoke();
  closing_ = false;
  tv::SceneObject* pool = PanelPool();
  if (!pool || object().tag.empty()) {
    object().world().Destroy(&object());
    return;
  }
  object().SetActive(false);
  object().SetParent(pool, false);
}

// Parity gives the column and slot / 2 the row: slot 5 is the right column, row 2.
tv::Vec3 PanelShowUseItem::SlotPoint(int slot) {
  return {slot % 2 == 0 ? kPanelLeftX : kPanelRightX, static_cast<float>(slot / 2) * kPanelRowHeight, 0};
}

// Needs numberSlot and timeUseItem set beforehand. closing_ is cleared before ResetTime, so a
// reused panel does not enter the branch for reopening.
void PanelShowUseItem::Setup() {
  closing_ = false;
  handleContent = true;
  if (tv::SceneObject* bar = object().FindChild("RunTime")) imgProgressBar_ = bar->Get<tv::ui::Image>();
  ResetTime(timeUseItem);
  const tv::Vec3 slot = SlotPoint(numberSlot);
  // Starts 40 above its slot; at 12 per fixed step it stands at 28, 16 and 4 above and arrives on
  // the fourth step.
  transform().SetLocalPosition({slot.x, slot.y + kDropFrom, 0});
}

void PanelShowUseItem::ResetTime(tv::Vec2 newTime) {
  timeUseItem = newTime;
  totalTime = ModulesState::SecondsToTimePerFrame(tv::RoundToInt(tv::Random::Range(newTime.x, newTime.y)));
  // At least 1, because Fill's amount is divided by totalTime.
  if (totalTime < 1) totalTime = 1;
  runTimeCool = 0;
  // Picked up again while closing: the panel stays, and so does its power-up.
  if (closing_) {
    // Otherwise the call scheduled by SetClosePanel would still come and take the renewed power-up
    // away.
    CancelInvoke("DestroyPanel");
    closing_ = false;
    handleContent = true;
  }
  Fill(1);
}

void PanelShowUseItem::Fill(float amount) {
  if (imgProgressBar_) imgProgressBar_->fillAmount = amount;
}

void PanelShowUseItem::OnFixedStep() {
  if (Modules.statusGame == StatusGame::over) {
    Release();  // the crash takes the panels; the power-ups stay for the continue
    return;
  }
  // Drop toward the slot's place (the slot may have moved down when a panel below went).
  const tv::Vec3 target = SlotPoint(numberSlot);
  const tv::Vec3 at = transform().localPosition();
  if (at.x != target.x || at.y != target.y) transform().SetLocalPosition(tv::MoveTowards(at, target, kDropSpeed));
  // A closing panel still moves with its slot but no longer counts, so SetClosePanel is not
  // reached again.
  if (closing_) return;
  // Tested before counting: with totalTime 100, a hundred counted steps pass and the next one
  // closes the panel.
  if (runTimeCool >= totalTime) {
    Fill(0);
    SetClosePanel();
    return;
  }
  const bool ownFlight = codeItemNow == TypeItems::jetpack || codeItemNow == TypeItems::hoverbike;
  const bool flying = Modules.useRocket || Modules.useJumper || Modules.useCable;
  // Jetpack and hoverbike panels count during their own flight; the others pause during a flight
  // and outside play, so their time is not used up there.
  if (ownFlight || (!flying && Modules.statusGame == StatusGame::play)) runTimeCool += 1;
  // The share of time left: 50 of 200 counted gives 0.75.
  Fill(static_cast<float>(totalTime - runTimeCool) / static_cast<float>(totalTime));
}

void PanelShowUseItem::SetClosePanel() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = object().Get<tv::Animator>()) a->SetTrigger("TriClose");
  Invoke("DestroyPanel", kCloseSeconds);
}

// Closes nothing itself: it uses up the time, and the next fixed step starts the closing. With
// false, DestroyPanel later removes the panel without calling the runner.
void PanelShowUseItem::RemovePanel(bool handleContentInput) {
  handleContent = handleContentInput;
  runTimeCool = totalTime;
}

// Called by name after the closing delay. A panel that is destroyed or hidden by then is left
// alone.
void PanelShowUseItem::DestroyPanel() {
  if (object().destroyed() || !object().activeSelf()) return;
  if (handleContent)
    if (HeroController* hero = Runner()) switch (codeItemNow) {
        case TypeItems::sneaker: hero->RemovePowerItem(); break;
        case TypeItems::magnet: hero->RemoveMagnetItem(true); break;
        case TypeItems::xpoint: hero->RemoveXPointItem(); break;
        case TypeItems::hoverboard: hero->RemoveSkisItem(true); break;
        default: break;
      }
  // Later panels of the same column move back one row: when slot 1 goes, 3 becomes 1 and 5 becomes
  // 3, while even slots stay. This comes before Release, which moves the panel to another parent.
  if (tv::SceneObject* contain = object().parent())
    for (tv::SceneObject* other : contain->children()) {
      auto* panel = other->Get<PanelShowUseItem>();
      if (!panel || panel == this || other->destroyed()) continue;
      if (panel->numberSlot % 2 == numberSlot % 2 && panel->numberSlot > numberSlot) panel->numberSlot -= 2;
    }
  Release();
}

// Also finds a panel that is closing, as it is still active; that lets a new pickup revive it
// through ResetTime.
PanelShowUseItem* FindPanel(TypeItems codeItem) {
  tv::SceneObject* contain = Modules.containMesItems.get();
  if (!contain) return nullptr;
  for (tv::SceneObject* o : contain->children()) {
    auto* panel = o->Get<PanelShowUseItem>();
    if (panel && !o->destroyed() && o->activeSelf() && panel->codeItemNow == codeItem) return panel;
  }
  return nullptr;
}

void SetPanelShowItem(TypeItems codeItem, const SpriteRef& icon) {
  tv::SceneObject* contain = Modules.containMesItems.get();
  if (!contain) return;
  if (PanelShowUseItem* panel = FindPanel(codeItem)) {
    if (auto* a = panel->object().Get<tv::Animator>()) {
      // Clears both triggers, so a close still pending cannot play after the reopening.
      a->ResetTrigger("TriOpen");
      a->ResetTrigger("TriClose");
      a->SetTrigger("TriOpen");
    }
    panel->ResetTime(Modules.GetTimeItemUse(codeItem));
    return;
  }
  // The first free slot; only the right column while the stock buttons hold the left.
  const bool rightOnly = StockButtonsShown();
  int slot = rightOnly ? 1 : 0;
  bool taken[64] = {};
  int used = 0;  // one past the highest slot taken
  for (tv::SceneObject* o : contain->children())
    if (auto* p = o->Get<PanelShowUseItem>(); p && !o->destroyed() && o->activeSelf() && p->numberSlot >= 0) {
      // Capped at 61 so that used is at most 62 and the search below, which runs to used + 1,
      // stays within index 63.
      const int s = std::min(p->numberSlot, 61);
      taken[s] = true;
      used = std::max(used, s + 1);
    }
  if (used > 0) {
    // Runs past the highest slot because a column may be skipped: with only slot 1 taken and the
    // left side held, used is 2 and the free slot is 3.
    for (int s = 0; s <= used + 1; ++s) {
      if (rightOnly && s % 2 == 0) continue;
      if (taken[s]) continue;
      slot = s;
      break;
    }
  }
  tv::SceneObject* proto = (slot % 2 == 0 ? Modules.panelShowEatItemsLeft : Modules.panelShowEatItemsRight).get();
  if (!proto) return;
  tv::SceneObject* o = TakeWaitingPanel(*proto);
  if (o)
    o->SetParent(contain, false);
  else
    o = MakePanel(*proto, contain);
  o->SetActive(true);
  auto* panel = o->Get<PanelShowUseItem>();
  // Slot and time must be stored before Setup, which computes the position and the countdown from
  // them.
  panel->numberSlot = slot;
  panel->codeItemNow = codeItem;
  panel->timeUseItem = Modules.GetTimeItemUse(codeItem);
  panel->Setup();
  if (tv::SceneObject* i = o->FindChild("Icon"))
    if (auto* img = i->Get<tv::ui::Image>()) img->sprite = icon;
  if (tv::SceneObject* n = o->FindChild("Number"))
    if (auto* text = n->Get<tv::ui::Text>()) {
      // Starts empty, so a reused panel loses the number of its former item. The hoverboard shows
      // the stock less one: 3 boards read 2.
      char buf[16] = "";
      if (codeItem == TypeItems::hoverboard) std::snprintf(buf, sizeof buf, "%d", Modules.totalSkis - 1);
      text->text.assign(buf);
    }
  if (auto* a = o->Get<tv::Animator>()) a->SetTrigger("TriOpen");
}

}  // namespace game
