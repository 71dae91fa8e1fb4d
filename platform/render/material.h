#pragma once
// Materials: shared looks by name. A material has a colour, named float and colour parameters the game
// reads and writes, and a few switches. Every renderer naming the material sees a change at the next frame.
//
//   tv::Material* sky = tv::Materials().Get("Sky");
//   sky->SetFloat("_Rotation", seconds * speed);
//   tv::Materials().Get("BackdropCity")->color.a = 0.5f;
//
// Materials are defined in content/materials.json ({"Name": {"color": "#rrggbb", "unlit": false,
// "transparent": false, "floats": {"_Rotation": 0}, "colors": {"_Top": "#..."}}}); a name that file does
// not define is made on first use as plain white, lit and opaque.
// Does not: hold textures or shaders of its own (the renderer has one lit and one sky program).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/math.h"

namespace tv {

class Material {
 public:
  explicit Material(std::string materialName) : name(std::move(materialName)) {}
  std::string name;
  Color color;               // multiplies the vertex colours
  bool unlit = false;        // ignores the light (sky, glow, particles)
  bool transparent = false;  // blended after the opaque world, no depth writes
  bool fog = true;           // fades to the fog colour with distance

  float GetFloat(std::string_view key, float fallback = 0) const;
  void SetFloat(std::string_view key, float value);
  bool HasFloat(std::string_view key) const;
  Color GetColor(std::string_view key, Color fallback = {}) const;
  void SetColor(std::string_view key, Color value);
  // The stored parameter, or null when the material has none of that name; never adds one, so a
  // per-frame writer cannot grow the material (pointers last until a parameter is added or reset).
  float* FindFloat(std::string_view key);
  Color* FindColor(std::string_view key);
  // The main colour, as game code names it.
  void SetColor(Color value) { color = value; }

  uint32_t id() const { return id_; }

 private:
  friend class MaterialLibrary;
  std::vector<std::pair<std::string, float>> floats_;
  std::vector<std::pair<std::string, Color>> colors_;
  uint32_t id_ = 0;
};

class MaterialLibrary {
 public:
  MaterialLibrary();
  ~MaterialLibrary();
  // The material of that name, made on first use (from content/materials.json when it lists it).
  // Never null; pointers stay valid for the life of the process.
  Material* Get(std::string_view name);
  Material* Find(std::string_view name) const;  // null when not made yet
  // Reads definitions from a materials file; false with a one-line error (nothing changed then).
  bool LoadDefinitions(const std::string& file, std::string* error);
  bool LoadDefinitionsFromText(std::string_view json, std::string* error);
  // Puts every made material back to its definition (tests, a new run).
  void ResetToDefinitions();

 private:
  struct Definition;
  void Apply(Material& m) const;
  std::vector<std::unique_ptr<Material>> materials_;
  std::vector<std::unique_ptr<Definition>> definitions_;
  bool triedDefaultFile_ = false;
};

MaterialLibrary& Materials();

}  // namespace tv
