#pragma once
// Animatable: what a component implements so clips can drive its named values.
//
//   class Image : public tv::Component, public tv::Animatable {
//     int FindAnimProperty(std::string_view name, int& width) override {
//       if (name == "color") { width = 4; return 0; }
//       if (name == "fillAmount") { width = 1; return 1; }
//       return -1;
//     }
//     void GetAnimProperty(int slot, float* v) override { ... }        // `width` values
//     void SetAnimProperty(int slot, const float* v) override { ... }
//   };
//
// A clip channel names the property ("color", "alpha", "_Rotation") and one of its parts
// (x y z w, or r g b a); the animation reads the value, changes the parts it drives and
// writes it back once a frame. Slots are the component's own numbers, stable for its life.
//
// FindAnimProperty runs once when a clip binds and may keep what it needs; Get and Set run
// every frame and must not allocate.
// Implemented in their own folders: mesh renderers and the sky (tint, their material's colour
// and named parameters), interface graphics (colour, alpha, fill), rects and canvas groups.
// Does not: own anything; it is a plain interface.

#include <string_view>

#include "platform/scene/math.h"

namespace tv {

// A colour property's four values, r g b a, as Get and Set pass them.
inline void ReadColor(const Color& c, float* v) { v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a; }
inline void WriteColor(Color& c, const float* v) { c = {v[0], v[1], v[2], v[3]}; }

class Animatable {
 public:
  // The slot of a property and its width (1..4), or -1 when the component has no such property.
  virtual int FindAnimProperty(std::string_view name, int& width) = 0;
  virtual void GetAnimProperty(int slot, float* values) = 0;
  virtual void SetAnimProperty(int slot, const float* values) = 0;

 protected:
  ~Animatable() = default;
};

}  // namespace tv
