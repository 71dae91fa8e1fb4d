#pragma once
// The game's colours, by name, from content/palette.json ({"asphalt": "#3d4452", ...}). One place for the
// whole city's look: parts texts and code ask for a name, never a raw number.
//
//   tv::Color c;
//   if (!tv::Palette().Find("taxi", c)) ...;     // unknown name
//   tv::Color road = tv::Palette().Get("asphalt"); // magenta when unknown, so a typo shows on screen
//
// The file is read on first use from the current world's content folder (or "content").
// Does not: blend or theme colours; a palette is a plain table.

#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/color_text.h"  // ParseHexColor, used with the palette
#include "platform/scene/math.h"

namespace tv {

class ColorPalette {
 public:
  bool Find(std::string_view name, Color& out);
  Color Get(std::string_view name);
  // Replaces the table from a file or text; false with a one-line error (the table is kept then).
  bool Load(const std::string& file, std::string* error);
  bool LoadFromText(std::string_view json, std::string* error);
  size_t size() const { return entries_.size(); }

 private:
  void EnsureLoaded();
  std::vector<std::pair<std::string, Color>> entries_;
  bool loaded_ = false;
};

ColorPalette& Palette();

// The folder the render layer reads palette.json and materials.json from: the current world's content
// folder, else "content".
std::string RenderContentDir();

}  // namespace tv
