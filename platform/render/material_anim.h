#pragma once
// MaterialAnimSlots: the half of a renderer's Animatable side that reaches its shared material, so a
// clip can pulse a glow, turn the sky or fade a backdrop.
//
//   int FindAnimProperty(std::string_view name, int& width) override {
//     if (name == "tint") { width = 4; return 0; }
//     return materialSlots_.Find(material_, name, width);  // slots from 1
//   }
//   void SetAnimProperty(int slot, const float* v) override {
//     if (slot == 0) WriteColor(tint, v); else materialSlots_.Set(material_, slot, v);
//   }
//
// "color" is the material's main colour (width 4); any float parameter the material has ("_Rotation")
// is width 1 and any colour parameter ("_Top") width 4. Find keeps the name when a clip binds; a frame
// only compares it with the material's own names, so it allocates nothing.
// Does not: add parameters (a name the material lacks is not bound, and is skipped if the renderer
// changed material since), or give a renderer a private copy: a write reaches every renderer of it.

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animatable.h"  // ReadColor, WriteColor

namespace tv {

class Material;

class MaterialAnimSlots {
 public:
  // Slots are numbered from `firstSlot`, leaving the lower ones to the renderer's own values.
  explicit MaterialAnimSlots(int firstSlot) : first_(firstSlot) {}
  // The slot and width of `name` on `material`; -1 when it has no such value.
  int Find(Material* material, std::string_view name, int& width);
  // Both ignore slots this did not hand out.
  void Get(Material* material, int slot, float* values) const;
  void Set(Material* material, int slot, const float* values) const;

 private:
  enum class Kind { Main, Float, Color };
  struct Param {
    std::string name;
    Kind kind;
  };
  const Param* At(int slot) const;
  std::vector<Param> params_;
  int first_;
};

}  // namespace tv
