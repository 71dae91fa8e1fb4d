#pragma once
// The interface's place in the scene: canvases, rectangles and groups.
//
// Scene data of a screen (content/scenes/*.json):
//   {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
//     {"name": "Panel", "components": [
//        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, -40]},
//        {"type": "CanvasGroup", "alpha": 0.8},
//        {"type": "Image", "sprite": "panel", "color": [0.1, 0.2, 0.4, 1]}]}]}
//
// A Canvas on an object makes everything below it interface: each object with a UiRect gets a
// rectangle from its parent's (UiRectF, canvas units, y down, see rect_layout.h), children draw over
// their parent and later siblings over earlier ones. An object without a UiRect passes its parent's
// rectangle on. Canvases draw in `sortOrder`, then in the order they were found.
// A CanvasGroup fades everything below it (alpha multiplies down the tree), and can make it
// non-interactable (drawn and still catching presses, but nothing reacts) or transparent to presses
// (blocksRaycasts false: presses go through to what is below).
//
// Does not: draw or handle input by itself (UiSystem does), or rotate/scale interface objects
// (the transform's position and scale are ignored under a canvas).

#include "platform/anim/animatable.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/ui/rect_layout.h"

namespace tv::ui {

class Canvas : public Component {
  TV_COMPONENT(Canvas)
 public:
  Vec2 referenceSize{480, 800};
  float match = 0;  // 0 keeps the reference width on screen, 1 the height
  int sortOrder = 0;
  FIELDS(referenceSize, match, sortOrder)

  CanvasScale scale;  // of the last frame
};

// Animatable: "offset" (2) and "size" (2), so clips can slide and grow panels.
class UiRect : public Component, public Animatable {
  TV_COMPONENT(UiRect)
 public:
  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 offset{0, 0};
  // The offset comes from the transform's local x and y (y up, so canvas y = -y): for panels a
  // 2D body moves, which writes the transform.
  bool followTransform = false;
  FIELDS(anchorMin, anchorMax, pivot, size, offset, followTransform)

  RectPlacement placement() const { return {anchorMin, anchorMax, pivot, size, offset}; }
  // Where it was laid out in the last frame, canvas units.
  const UiRectF& rect() const { return rect_; }

  // Set by a parent's LayoutGroup for this frame; wins over the anchors.
  bool drivenByLayout = false;
  UiRectF layoutRect;

 private:
  friend class UiSystem;
  UiRectF rect_;
};

// Animatable: "alpha" (1), so dialogs and transition panels fade.
class CanvasGroup : public Component, public Animatable {
  TV_COMPONENT(CanvasGroup)
 public:
  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  FIELDS(alpha, interactable, blocksRaycasts, ignoreParentGroups)
};

}  // namespace tv::ui
