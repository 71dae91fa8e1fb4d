#pragma once
// The visible part of a partly filled image: progress bars, cooldown rings, timers.
//
//   FillShape shape;
//   FillImage(rect, uv, FillMethod::Radial, FillOrigin::Top, /*clockwise*/ true, 0.25f, shape);
//   // shape.points[0..count): a triangle fan (radial) or a quad (bars), with uv per point
//
// Horizontal fills from the left (origin Left) or the right; vertical from the bottom (origin Bottom)
// or the top; radial sweeps around the centre from the top, right, bottom or left edge.
// The amount is clamped to 0..1 (not-a-number counts as 0).
//
// Does not: allocate, or handle sliced (nine-patch) sprites; a sliced image is drawn whole.

#include "platform/ui/rect_layout.h"

namespace tv::ui {

enum class FillMethod : int { None, Horizontal, Vertical, Radial };
enum class FillOrigin : int { Left, Right, Bottom, Top };

struct FillPoint {
  float x = 0, y = 0, u = 0, v = 0;
};

struct FillShape {
  FillPoint points[8];
  int count = 0;
  bool fan = false;  // true: triangles (p0, pi, pi+1); false: a quad p0 p1 p2 p3 clockwise from top-left
};

void FillImage(const UiRectF& rect, const UiRectF& uv, FillMethod method, FillOrigin origin, bool clockwise,
               float amount, FillShape& out);

}  // namespace tv::ui
