/*
 * Holds a table of named colours read from JSON. The first lookup loads the file unless
 * LoadFromText has run before it. New entries are gathered in a separate list and replace the
 * table only when all of them are good.
 */
#include "platform/render/palette.h"
#include "platform/scene/text_file.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/scene/world.h"

namespace tv {

std::string RenderContentDir() {
  World* w = World::Current();
  return w ? w->contentDir() : std::string("content");
}

void ColorPalette::EnsureLoaded() {
  if (loaded_) return;
  // Set before the attempt, so a missing or bad file is reported once and not read again on every
  // lookup.
  loaded_ = true;
  std::string error;
  if (!Load(RenderContentDir() + "/palette.json", &error)) std::fprintf(stderr, "palette: %s\n", error.c_str());
}

bool ColorPalette::Find(std::string_view name, Color& out) {
  EnsureLoaded();
  for (auto& [key, c] : entries_)
    if (key == name) {
      out = c;
      return true;
    }
  return false;
}

Color ColorPalette::Get(std::string_view name) {
  // Find leaves `c` alone when the name is unknown, so magenta remains the answer.
  Color c = Color::Bytes(255, 0, 255);
  Find(name, c);
  return c;
}

bool ColorPalette::Load(const std::string& file, std::string* error) {
  return LoadTextFile(file, [this](std::string_view text, std::string* why) { return LoadFromText(text, why); }, error,
                      {"palette"});
}

bool ColorPalette::LoadFromText(std::string_view text, std::string* error) {
  loaded_ = true;
  // The last argument turns exceptions off: broken JSON gives a discarded value, which fails the
  // object test below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    if (error) *error = "expected an object of name: \"#rrggbb\"";
    return false;
  }
  std::vector<std::pair<std::string, Color>> entries;
  for (auto& [key, value] : j.items()) {
    Color c;
    if (!value.is_string() || !ParseHexColor(value.get<std::string>(), c)) {
      if (error) *error = "/" + key + ": expected \"#rrggbb\" or \"#rrggbbaa\"";
      return false;
    }
    entries.emplace_back(key, c);
  }
  entries_ = std::move(entries);
  return true;
}

ColorPalette& Palette() {
  static ColorPalette palette;
  return palette;
}

}  // namespace tv
