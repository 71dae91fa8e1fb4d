#pragma once
// Rows and columns: a LayoutGroup places its active children one after another.
//
//   {"type": "LayoutGroup", "vertical": true, "spacing": 10, "paddingTop": 20,
//    "controlCrossSize": true, "fitContent": true}
//   child: {"type": "LayoutElement", "preferredHeight": 80, "flexibleHeight": 0}
//
// Along the main axis each child takes its preferred size (its LayoutElement's, else its UiRect
// size); space left over goes to children with a flexible weight, in proportion. Across, a child
// fills the group when controlCrossSize, otherwise keeps its size and sits at crossAlign
// (0 start, 0.5 centre, 1 end). With fitContent the group's own main-axis size becomes the sum
// (for the content of a scroll view).
//
// Does not: wrap into several rows, or lay out grandchildren (nest groups for that).

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/ui/rect_layout.h"

namespace tv::ui {

class LayoutElement : public Component {
  TV_COMPONENT(LayoutElement)
 public:
  float preferredWidth = -1;  // -1: the UiRect's size
  float preferredHeight = -1;
  float flexibleWidth = 0;
  float flexibleHeight = 0;
  bool ignoreLayout = false;
  FIELDS(preferredWidth, preferredHeight, flexibleWidth, flexibleHeight, ignoreLayout)
};

class LayoutGroup : public Component {
  TV_COMPONENT(LayoutGroup)
 public:
  bool vertical = true;
  float spacing = 0;
  float paddingLeft = 0, paddingTop = 0, paddingRight = 0, paddingBottom = 0;
  bool controlCrossSize = true;
  float crossAlign = 0.5f;
  bool fitContent = false;
  FIELDS(vertical, spacing, paddingLeft, paddingTop, paddingRight, paddingBottom, controlCrossSize, crossAlign, fitContent)

  // Sets drivenByLayout/layoutRect on the children's UiRects inside `own` (canvas units); returns
  // the content's main-axis size including padding.
  float Arrange(const UiRectF& own);
};

}  // namespace tv::ui
