#pragma once
// Where interface rectangles land on the screen: the canvas scale and anchored rectangles.
//
//   CanvasScale cs = ScaleCanvas(1080, 2340);          // 480 x 800 reference, width matched
//   UiRectF screen{0, 0, cs.width, cs.height};         // canvas units
//   RectPlacement button;                                   // anchored to the bottom centre:
//   button.anchorMin = button.anchorMax = {0.5f, 1};
//   button.pivot = {0.5f, 1}; button.size = {200, 80}; button.offset = {0, -40};
//   UiRectF r = ResolveRect(screen, button);           // then r * cs.scale is in pixels
//
// Coordinates run like the screen: origin at the top-left, y down, in canvas units. Anchors are
// fractions of the parent rectangle ((0,0) its top-left corner, (1,1) its bottom-right); `size` is
// added to the span between the anchors (so with spread anchors it is a margin, negative to shrink);
// `offset` moves the pivot away from its anchor point.
//
// Does not: rotate or scale rectangles (interface rectangles stay axis-aligned).

#include "platform/scene/math.h"

namespace tv::ui {

struct UiRectF {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  UiRectF Scaled(float s) const { return {x * s, y * s, w * s, h * s}; }
  UiRectF Intersect(const UiRectF& o) const;
  bool operator==(const UiRectF&) const = default;
};

struct RectPlacement {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};
  Vec2 offset{0, 0};
};

UiRectF ResolveRect(const UiRectF& parent, const RectPlacement& placement);

struct CanvasScale {
  float scale = 1;  // screen pixels per canvas unit
  float width = 480, height = 800;  // the canvas in units
};

// match 0 keeps the reference width across the screen, 1 the reference height, between blends
// the two logarithmically.
CanvasScale ScaleCanvas(int screenWidth, int screenHeight, Vec2 reference = {480, 800}, float match = 0);

}  // namespace tv::ui
