#pragma once
// FreeType and HarfBuzz objects behind FontLibrary; included only by the text library's .cpp files.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <string>
#include <vector>

#include "platform/text/font_library.h"

namespace tv::text {

struct FontEntry {
  std::string key;  // request that made it: "family|bold" or "file|index"
  std::string name;
  bool ok = false;
  FT_Face face = nullptr;
  hb_font_t* hb = nullptr;
  FontMetrics metrics;
  Font fallback;
  int sizeSet = 0;  // pixel size last given to FreeType
};

struct FontLibrary::Impl {
  FT_Library ft = nullptr;
  std::vector<FontEntry> fonts;  // handle id = index + 1

  FontEntry* Get(Font f) {
    return f.id >= 1 && f.id <= fonts.size() ? &fonts[f.id - 1] : nullptr;
  }
  const FontEntry* Get(Font f) const {
    return f.id >= 1 && f.id <= fonts.size() ? &fonts[f.id - 1] : nullptr;
  }
  FontEntry* Usable(Font f) {
    FontEntry* e = Get(f);
    return e && e->ok ? e : nullptr;
  }
};

}  // namespace tv::text
