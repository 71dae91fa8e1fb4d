/*
 * Cuts a rectangle down to its filled part and writes the outline into the caller's FillShape,
 * without keeping state. Bars become a smaller quad, a partial radial fill a fan around the
 * centre. Each point gets its uv from its place in the full rectangle, so a partial fill crops the
 * picture and does not squeeze it.
 */
#include "platform/ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace tv::ui {

namespace {

FillPoint At(const UiRectF& r, const UiRectF& uv, float x, float y) {
  const float fx = r.w > 0 ? (x - r.x) / r.w : 0, fy = r.h > 0 ? (y - r.y) / r.h : 0;
  return {x, y, uv.x + uv.w * fx, uv.y + uv.h * fy};
}

void Quad(const UiRectF& r, const UiRectF& uv, const UiRectF& part, FillShape& out) {
  out.fan = false;
  out.count = 4;
  out.points[0] = At(r, uv, part.x, part.y);
  out.points[1] = At(r, uv, part.x + part.w, part.y);
  out.points[2] = At(r, uv, part.x + part.w, part.y + part.h);
  out.points[3] = At(r, uv, part.x, part.y + part.h);
}

// Point on the rectangle's edge in the direction `angle` (radians clockwise from up, y down).
FillPoint Edge(const UiRectF& r, const UiRectF& uv, float angle) {
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  const float dx = std::sin(angle), dy = -std::cos(angle);
  // Distance along the ray to the vertical sides, and below to the horizontal ones; the nearer hit
  // is the edge. A ray parallel to a pair of sides gets a huge distance, so the other pair wins.
  const float tx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
  const float ty = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
  const float t = std::min(tx, ty);
  return At(r, uv, r.x + hw + dx * t, r.y + hh + dy * t);
}

}  // namespace

void FillImage(const UiRectF& r, const UiRectF& uv, FillMethod method, FillOrigin origin, bool clockwise,
               float amount, FillShape& out) {
  out.count = 0;
  out.fan = false;
  if (!(amount > 0)) return;  // also catches not-a-number
  amount = std::min(amount, 1.f);
  switch (method) {
    case FillMethod::None:
      Quad(r, uv, r, out);
      return;
    case FillMethod::Horizontal: {
      const float w = r.w * amount;
      // Any origin but Right fills from the left; likewise, Vertical treats any origin but Top as
      // the bottom.
      Quad(r, uv, {origin == FillOrigin::Right ? r.x + r.w - w : r.x, r.y, w, r.h}, out);
      return;
    }
    case FillMethod::Vertical: {
      const float h = r.h * amount;
      Quad(r, uv, {r.x, origin == FillOrigin::Top ? r.y : r.y + r.h - h, r.w, h}, out);
      return;
    }
    case FillMethod::Radial: {
      // A full turn would start and end on the same edge point, so the plain quad is used.
      if (amount >= 1) {
        Quad(r, uv, r, out);
        return;
      }
      constexpr float kTurn = 2 * kPi;
      const float start = origin == FillOrigin::Top     ? 0
                          : origin == FillOrigin::Right ? kTurn * 0.25f
                          : origin == FillOrigin::Bottom ? kTurn * 0.5f
                                                         : kTurn * 0.75f;
      const float sweep = amount * kTurn;
      const float dir = clockwise ? 1.f : -1.f;
      // Corners lie at 45 degrees only in a square; 200 x 100 puts the first at about 63.
      const float c = std::atan2(r.w, r.h);  // angle of the top-right corner
      const float corners[4] = {c, kPi - c, kPi + c, kTurn - c};
      out.fan = true;
      // At most seven points are written: centre, start, four corners and end. The array holds
      // eight.
      out.points[out.count++] = At(r, uv, r.x + r.w * 0.5f, r.y + r.h * 0.5f);
      out.points[out.count++] = Edge(r, uv, start);
      // Corners passed by the sweep, in sweep order.
      float passed[4];
      int n = 0;
      for (float corner : corners) {
        float d = clockwise ? corner - start : start - corner;
        // Adding two turns keeps fmod's input positive. Clockwise from Left (270 degrees), a
        // corner at 45 gives -225, then 495, then 135 along the sweep.
        d = std::fmod(d + 2 * kTurn, kTurn);
        if (d > 1e-6f && d < sweep) passed[n++] = d;
      }
      // Corners are listed from the top, not from the start: a half turn clockwise from Left in a
      // square collects 135 before 45. Unsorted, the fan would fold over itself.
      for (int i = 1; i < n; ++i)  // at most four: insertion sort
        for (int j = i; j > 0 && passed[j] < passed[j - 1]; --j) std::swap(passed[j], passed[j - 1]);
      for (int i = 0; i < n; ++i) out.points[out.count++] = Edge(r, uv, start + dir * passed[i]);
      out.points[out.count++] = Edge(r, uv, start + dir * sweep);
      return;
    }
  }
}

}  // namespace tv::ui
