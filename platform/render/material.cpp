/*
 * Keeps two lists matched by name: definitions, which say how a material starts out, and the live
 * materials that callers hold pointers to. Get makes a material on first request and copies its
 * definition in; the very first miss also reads the default file, unless definitions were loaded
 * explicitly before. Loading new definitions swaps them in and then reapplies them to the
 * materials already made.
 */
#include "platform/render/material.h"
#include "platform/scene/text_file.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/palette.h"

namespace tv {

float Material::GetFloat(std::string_view key, float fallback) const {
  for (auto& [k, v] : floats_)
    if (k == key) return v;
  return fallback;
}

// Tells a stored value apart from a fallback, which GetFloat can't do.
bool Material::HasFloat(std::string_view key) const {
  for (auto& kv : floats_)
    if (kv.first == key) return true;
  return false;
}

float* Material::FindFloat(std::string_view key) {
  for (auto& [k, v] : floats_)
    if (k == key) return &v;
  return nullptr;
}

Color* Material::FindColor(std::string_view key) {
  for (auto& [k, v] : colors_)
    if (k == key) return &v;
  return nullptr;
}

// The key is copied only when the parameter is new, so rewriting an existing one allocates
// nothing. Floats and colours are separate lists, and one key may stand in both.
void Material::SetFloat(std::string_view key, float value) {
  for (auto& [k, v] : floats_)
    if (k == key) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(key), value);
}

Color Material::GetColor(std::string_view key, Color fallback) const {
  for (auto& [k, v] : colors_)
    if (k == key) return v;
  return fallback;
}

void Material::SetColor(std::string_view key, Color value) {
  for (auto& [k, v] : colors_)
    if (k == key) {
      v = value;
      return;
    }
  colors_.emplace_back(std::string(key), value);
}

// These defaults are what a file entry gets for each setting it leaves out: lit, opaque and
// fogged.
struct MaterialLibrary::Definition {
  std::string name;
  Color color;
  bool unlit = false, transparent = false, fog = true;
  std::vector<std::pair<std::string, float>> floats;
  std::vector<std::pair<std::string, Color>> colors;
};

MaterialLibrary::MaterialLibrary() {
  // The looks the engine itself relies on; content/materials.json may restyle them.
  auto add = [&](std::string name, Color c, bool unlit, bool transparent) {
    auto d = std::make_unique<Definition>();
    d->name = std::move(name);
    d->color = c;
    d->unlit = unlit;
    d->transparent = transparent;
    definitions_.push_back(std::move(d));
  };
  add("Default", {}, false, false);
  add("Shadow", {0.05f, 0.07f, 0.12f, 0.45f}, true, true);
  add("Particle", {}, true, true);
  add("Sky", {}, true, false);
}

MaterialLibrary::~MaterialLibrary() = default;

// Both parameter lists are replaced whole, so parameters added at run time disappear when a
// definition is reapplied. A new material whose name has no definition keeps the class defaults.
void MaterialLibrary::Apply(Material& m) const {
  for (auto& d : definitions_)
    if (d->name == m.name) {
      m.color = d->color;
      m.unlit = d->unlit;
      m.transparent = d->transparent;
      m.fog = d->fog;
      m.floats_ = d->floats;
      m.colors_ = d->colors;
      return;
    }
}

Material* MaterialLibrary::Find(std::string_view name) const {
  for (auto& m : materials_)
    if (m->name == name) return m.get();
  return nullptr;
}

Material* MaterialLibrary::Get(std::string_view name) {
  if (Material* m = Find(name)) return m;
  if (!triedDefaultFile_) {
    // Set before the attempt, so a missing or broken file is tried once and not on each later
    // miss. A missing file is silent; a broken one is reported and the built-in definitions stay
    // in use.
    triedDefaultFile_ = true;
    std::string file = RenderContentDir() + "/materials.json", error;
    if (std::ifstream(file).good() && !LoadDefinitions(file, &error))
      std::fprintf(stderr, "materials: %s\n", error.c_str());
  }
  auto m = std::make_unique<Material>(std::string(name));
  // Ids count from 1 in order of creation, leaving 0 for a material made outside the library.
  m->id_ = static_cast<uint32_t>(materials_.size() + 1);
  // Must follow the file load above: the new material isn't in materials_ yet, so the reset at the
  // end of a load doesn't reach it.
  Apply(*m);
  materials_.push_back(std::move(m));
  return materials_.back().get();
}

bool MaterialLibrary::LoadDefinitions(const std::string& file, std::string* error) {
  // An explicit load, even a failed one, stops Get from later reading the default file over it.
  triedDefaultFile_ = true;
  return LoadTextFile(
      file, [this](std::string_view text, std::string* why) { return LoadDefinitionsFromText(text, why); }, error,
      {"materials file"});
}

bool MaterialLibrary::LoadDefinitionsFromText(std::string_view text, std::string* error) {
  triedDefaultFile_ = true;
  auto fail = [&](const std::string& where, const std::string& what) {
    if (error) *error = where + ": " + what;
    return false;
  };
  // With exceptions off, malformed JSON comes back as a discarded value, which isn't an object and
  // so fails the next check.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return fail("/", "expected an object of material definitions");
  // Entries collect here first, so an error in a late one returns before definitions_ is touched.
  std::vector<std::unique_ptr<Definition>> parsed;
  for (auto& [name, body] : j.items()) {
    std::string where = "/" + name;
    if (!body.is_object()) return fail(where, "expected an object");
    auto d = std::make_unique<Definition>();
    d->name = name;
    for (auto& [key, v] : body.items()) {
      // The path names the exact spot, as in "/Sky/floats/_Rotation: expected a number".
      std::string at = where + "/" + key;
      auto color = [&](const nlohmann::json& c, Color& out) {
        return c.is_string() && (ParseHexColor(c.get<std::string>(), out) || Palette().Find(c.get<std::string>(), out));
      };
      if (key == "color") {
        if (!color(v, d->color)) return fail(at, "expected \"#rrggbb\" or a palette name");
      } else if (key == "unlit" || key == "transparent" || key == "fog") {
        if (!v.is_boolean()) return fail(at, "expected true or false");
        (key == "unlit" ? d->unlit : key == "fog" ? d->fog : d->transparent) = v.get<bool>();
      } else if (key == "floats" && v.is_object()) {
        for (auto& [fk, fv] : v.items()) {
          if (!fv.is_number()) return fail(at + "/" + fk, "expected a number");
          d->floats.emplace_back(fk, fv.get<float>());
        }
      } else if (key == "colors" && v.is_object()) {
        for (auto& [ck, cv] : v.items()) {
          Color c;
          if (!color(cv, c)) return fail(at + "/" + ck, "expected \"#rrggbb\" or a palette name");
          d->colors.emplace_back(ck, c);
        }
      } else {
        return fail(at, "unknown setting");
      }
    }
    parsed.push_back(std::move(d));
  }
  // An entry replaces the old definition instead of merging with it: {"Shadow": {"color":
  // "#000000"}} also makes Shadow lit and opaque. Definitions the file doesn't name stay.
  for (auto& d : parsed) {
    bool replaced = false;
    for (auto& old : definitions_)
      if (old->name == d->name) {
        // This empties d, so the break is needed before the loop condition reads d->name again.
        old = std::move(d);
        replaced = true;
        break;
      }
    if (!replaced) definitions_.push_back(std::move(d));
  }
  ResetToDefinitions();
  return true;
}

void MaterialLibrary::ResetToDefinitions() {
  for (auto& m : materials_) Apply(*m);
}

MaterialLibrary& Materials() {
  static MaterialLibrary library;
  return library;
}

}  // namespace tv
