// The interface's animatable values: what dialog, banner and transition clips drive.
#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphics.h"

namespace tv::ui {
namespace {
// One numbering for all the classes here: Image passes every slot but kFill on to Graphic, so
// their values must not overlap.
enum Slot { kOffset, kSize, kAlpha, kColor, kFill };
}

// Returns the slot to hand to the get and set calls, with width as the number of floats they move,
// or -1 for an unknown name.
int UiRect::FindAnimProperty(std::string_view name, int& width) {
  width = 2;
  if (name == "offset") return kOffset;
  if (name == "size") return kSize;
  return -1;
}
void UiRect::GetAnimProperty(int slot, float* v) {
  const Vec2& x = slot == kOffset ? offset : size;
  v[0] = x.x;
  v[1] = x.y;
}
// Any slot but kOffset is taken as size, so only slots from FindAnimProperty belong here.
void UiRect::SetAnimProperty(int slot, const float* v) {
  Vec2& x = slot == kOffset ? offset : size;
  x = {v[0], v[1]};
}

int CanvasGroup::FindAnimProperty(std::string_view name, int& width) {
  width = 1;
  return name == "alpha" ? kAlpha : -1;
}
void CanvasGroup::GetAnimProperty(int, float* v) { v[0] = alpha; }
// Clamped because a clip's curve may overshoot 0..1.
void CanvasGroup::SetAnimProperty(int, const float* v) { alpha = std::clamp(v[0], 0.f, 1.f); }

int Graphic::FindAnimProperty(std::string_view name, int& width) {
  if (name == "color") {
    width = 4;
    return kColor;
  }
  if (name == "alpha") {
    width = 1;
    return kAlpha;
  }
  return -1;
}
void Graphic::GetAnimProperty(int slot, float* v) {
  if (slot == kAlpha) {
    v[0] = color.a;
    return;
  }
  ReadColor(color, v);
}
// Alpha shares storage with color, so clips driving both overwrite each other's alpha.
void Graphic::SetAnimProperty(int slot, const float* v) {
  if (slot == kAlpha) {
    color.a = std::clamp(v[0], 0.f, 1.f);
    return;
  }
  WriteColor(color, v);
}

// Names unknown here fall back to Graphic, which keeps color and alpha animatable on images.
int Image::FindAnimProperty(std::string_view name, int& width) {
  if (name == "fillAmount") {
    width = 1;
    return kFill;
  }
  return Graphic::FindAnimProperty(name, width);
}
void Image::GetAnimProperty(int slot, float* v) {
  if (slot == kFill)
    v[0] = fillAmount;
  else
    Graphic::GetAnimProperty(slot, v);
}
void Image::SetAnimProperty(int slot, const float* v) {
  if (slot == kFill)
    fillAmount = std::clamp(v[0], 0.f, 1.f);
  else
    Graphic::SetAnimProperty(slot, v);
}

}  // namespace tv::ui
