/*
 * Plain rectangle arithmetic without state: overlap, anchored placement and the canvas scale.
 */
#include "platform/ui/rect_layout.h"

#include <algorithm>
#include <cmath>

namespace tv::ui {

UiRectF UiRectF::Intersect(const UiRectF& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
  // Rectangles that do not overlap give zero size, never a negative one.
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

UiRectF ResolveRect(const UiRectF& parent, const RectPlacement& s) {
  const float ax0 = parent.x + parent.w * s.anchorMin.x, ax1 = parent.x + parent.w * s.anchorMax.x;
  const float ay0 = parent.y + parent.h * s.anchorMin.y, ay1 = parent.y + parent.h * s.anchorMax.y;
  const float w = std::max(0.f, ax1 - ax0 + s.size.x);
  const float h = std::max(0.f, ay1 - ay0 + s.size.y);
  const float px = ax0 + (ax1 - ax0) * s.pivot.x + s.offset.x;
  const float py = ay0 + (ay1 - ay0) * s.pivot.y + s.offset.y;
  // The pivot is the same fraction of the rectangle as of the anchor span. On a 480 x 800 parent,
  // the header's button has its pivot at (240, 760) and its corner at (140, 680).
  return {px - w * s.pivot.x, py - h * s.pivot.y, w, h};
}

CanvasScale ScaleCanvas(int screenWidth, int screenHeight, Vec2 reference, float match) {
  CanvasScale c;
  // Unusable sizes return the defaults, which also keeps zero out of the logarithms and divisions.
  if (screenWidth <= 0 || screenHeight <= 0 || reference.x <= 0 || reference.y <= 0) return c;
  match = std::clamp(match, 0.f, 1.f);
  const float lw = std::log2(static_cast<float>(screenWidth) / reference.x);
  const float lh = std::log2(static_cast<float>(screenHeight) / reference.y);
  // A 960 x 800 screen at match 0.5 blends logarithms 1 and 0, giving a scale of about 1.41.
  c.scale = std::exp2(lw + (lh - lw) * match);
  c.width = static_cast<float>(screenWidth) / c.scale;
  c.height = static_cast<float>(screenHeight) / c.scale;
  return c;
}

}  // namespace tv::ui
