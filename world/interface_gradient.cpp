/*
 * Recolours an element's vertices in two passes: the first finds their extent along the chosen
 * axis, the second blends by each vertex's place in it.
 */
#include "world/interface_gradient.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {
// Clamped before rounding, so colours outside 0 to 1 cannot wrap round in the byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
}  // namespace

void InterfaceGradient::ModifyVertices(std::span<tv::ui::UiVertex> vertices, const tv::ui::UiRectF&) {
  if (vertices.empty()) return;
  const bool vertical = GradientType == InterfaceGradientType::Vertical;
  float lo = vertical ? vertices[0].y : vertices[0].x, hi = lo;
  for (const tv::ui::UiVertex& v : vertices) {
    const float c = vertical ? v.y : v.x;
    lo = std::min(lo, c);
    hi = std::max(hi, c);
  }
  // When all vertices share one coordinate the span is 0, and the fraction is taken as 0 to avoid
  // dividing by it.
  const float span = hi - lo;
  for (tv::ui::UiVertex& v : vertices) {
    // Screen y grows downward: the top edge is the smallest y.
    const float along = span > 0 ? (vertical ? hi - v.y : v.x - lo) / span : 0;
    const float t = std::clamp(along - Offset, 0.f, 1.f);
    v.r = Byte(EndColor.r + (StartColor.r - EndColor.r) * t);
    v.g = Byte(EndColor.g + (StartColor.g - EndColor.g) * t);
    v.b = Byte(EndColor.b + (StartColor.b - EndColor.b) * t);
    v.a = Byte(EndColor.a + (StartColor.a - EndColor.a) * t);
  }
}

}  // namespace game
