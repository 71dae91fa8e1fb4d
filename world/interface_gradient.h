#pragma once
// InterfaceGradient: a colour blend over one interface element, in place of its vertices' own colours.
//
//   {"type": "InterfaceGradient", "GradientType": "Vertical", "Offset": 0,
//    "StartColor": "#FFFFFF", "EndColor": "#FF9600"}        // white at the top, orange at the bottom
//
// Each time the element's vertices are built, t runs from 0 at the bottom (Vertical) or the left edge
// (Horizontal) to 1 at the top or the right edge, minus Offset, limited to [0, 1]; each vertex takes
// the blend from EndColor (t = 0) to StartColor (t = 1). So Offset 0.5 on a vertical element shows
// EndColor over its lower half and reaches only the halfway blend at its top.
// (The engine's own Gradient tints a graphic's colours from top to bottom; this one replaces them.)
// Does not: tint the colours it replaces, or do anything to an element without vertices.

#include <span>

#include "platform/ui/graphics.h"

namespace game {

enum class InterfaceGradientType { Vertical = 0, Horizontal = 1 };

class InterfaceGradient : public tv::ui::MeshEffect {
  TV_COMPONENT_DERIVED(InterfaceGradient, tv::ui::MeshEffect)
 public:
  InterfaceGradientType GradientType = InterfaceGradientType::Vertical;
  float Offset = 0;
  tv::Color StartColor{1, 1, 1, 1};
  tv::Color EndColor{0, 0, 0, 1};
  FIELDS(GradientType, Offset, StartColor, EndColor)
  void ModifyVertices(std::span<tv::ui::UiVertex> vertices, const tv::ui::UiRectF& pixels) override;
};

}  // namespace game

TV_ENUM(game::InterfaceGradientType, Vertical, Horizontal)
