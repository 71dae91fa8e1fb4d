#pragma once
// ButtonDownItem: a shop list entry that opens when tapped to show its buttons, and closes again.
// Opening or closing takes timeRun fixed steps (10 by default: 0.2 s); opening one entry closes the
// open one of the same list, so after any tap at most one entry is open.
//
//   entry (LayoutElement, preferredHeight 80)
//     AllElements/ButDown   Button -> ButtonClick, ButtonDownItem {listItems: the list content}
//
// While an entry opens the list's scroll view stands still (no elasticity, no inertia); an entry
// tapped low on the screen (below pointWorld, in reference units above the bottom; -1: never) scrolls the
// list along as it grows, so its buttons come into view.
//
// Does not: build the entries (the layout does), or animate anything but the entry's height.

#include <vector>

#include "platform/scene/component.h"

namespace game {

class ButtonDownItem : public tv::Component {
  TV_COMPONENT(ButtonDownItem)
 public:
  tv::ObjectRef listItems;
  float minHeightItem = 80;
  float maxHeightItem = 160;
  int timeRun = 10;
  bool statusOpen = false;
  tv::ObjectRef objParent, myScrollrect;
  float pointWorld = -1;
  float originElas = 0.1f, originDeceler = 0.135f;
  tv::ObjectRef layoutEdit;
  float stepRun = 0;
  bool mesRun = false;
  int runTime = 0;
  int typeRun = 1;
  bool pullUp = false;
  // What only an open entry shows (its description and buy button): they fade in as it opens and are
  // hidden once it is closed, so a closed entry never spills over the next one.
  std::vector<tv::ObjectRef> listDetails;
  FIELDS(listItems, minHeightItem, maxHeightItem, timeRun, statusOpen, objParent, myScrollrect, pointWorld,
         originElas, originDeceler, layoutEdit, stepRun, mesRun, runTime, typeRun, pullUp, listDetails)
  METHODS(ButtonClick, ButtonDown, ButtonUp, CloseItemOther, TurnOffEffectScroll, TurnOnEffectScroll)

  void OnCreate() override;
  void OnFixedStep() override;
  void ButtonClick();
  void ButtonDown();
  void ButtonUp();
  void CloseItemOther();
  void TurnOffEffectScroll();
  void TurnOnEffectScroll();

  // The entry's current height (its layout element's preferred height).
  float height() const;

 private:
  void SetHeight(float h);
  void ShowDetails();
};

}  // namespace game
