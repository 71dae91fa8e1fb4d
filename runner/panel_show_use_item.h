#pragma once
// Countdown panels: one on the run's screen per timed power-up, its bar emptying as the power-up runs
// out; the power-up ends when its panel goes.
//
//   game::SetPanelShowItem(TypeItems::magnet, Modules.listIconItem[2]);   // shown, or restarted
//   panel->RemovePanel(true);    // closes on its next step and ends the power-up
//
// Slots: even slots are the left column, odd the right, slot s at row s / 2. While the player holds a
// head start or a score booster their buttons take the bottom of the left column, so panels use the
// right one. A panel drops into its slot; when one goes, the ones above it in its column drop one row.
// The countdown pauses during flights (except the flights' own panels), on the bonus road and while
// the run is not in play; a crash removes every panel at once without ending anything.
// Panels are reused: a closed one waits hidden under the pickups object (Modules.poolOthers).
// Does not: apply power-ups (the runner does), or draw anything itself (its children do: "Icon",
// "RunTime" whose fill is the time left, "Number").

#include "core/engine_refs.h"
#include "core/game_enums.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv::ui {
class Image;
}

namespace game {

// Where the columns and rows sit, as local positions under Modules.containMesItems.
inline constexpr float kPanelLeftX = -228, kPanelRightX = 118, kPanelRowHeight = 60;

class PanelShowUseItem : public tv::Component {
  TV_COMPONENT(PanelShowUseItem)
 public:
  int numberSlot = 0;
  TypeItems codeItemNow = TypeItems::hoverboard;
  tv::Vec2 timeUseItem{10, 12};
  int totalTime = 1;
  int runTimeCool = 0;
  bool handleContent = true;
  FIELDS(numberSlot, codeItemNow, timeUseItem, totalTime, runTimeCool, handleContent)
  METHODS(DestroyPanel, SetClosePanel)

  // The set-up a new panel gets once its fields are set: timed from timeUseItem, dropping in.
  void Setup();
  void OnFixedStep() override;
  void ResetTime(tv::Vec2 newTime);
  void RemovePanel(bool handleContentInput);
  void SetClosePanel();
  void DestroyPanel();
  bool closing() const { return closing_; }
  // Off the screen: back among the waiting panels (or destroyed when there is no pool).
  void Release();
  // The slot's resting place under the container.
  static tv::Vec3 SlotPoint(int slot);

 private:
  void Fill(float amount);
  tv::ui::Image* imgProgressBar_ = nullptr;
  bool closing_ = false;
};

// Makes waiting panels ahead of need (the start of a run), so showing one mid-run creates nothing.
void PreparePanels();
// Shows the countdown panel of a timed power-up, or restarts the one already showing.
void SetPanelShowItem(TypeItems codeItem, const SpriteRef& icon);
// The panel timing that power-up, or null.
PanelShowUseItem* FindPanel(TypeItems codeItem);

}  // namespace game
