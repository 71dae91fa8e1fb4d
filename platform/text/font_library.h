#pragma once
// Fonts of the interface, found by family name and kept for the life of the game.
//
//   FontLibrary fonts;
//   Font body = fonts.Find("Noto Sans");                 // Latin, Cyrillic, Vietnamese
//   Font title = fonts.Find("Noto Sans Arabic", true);    // bold face
//   fonts.SetFallback(title, fonts.Find("Noto Sans"));     // characters Arabic lacks come from here
//   if (!fonts.Ok(body)) ...                               // a failed font draws nothing, never crashes
//
// Faces are looked up through fontconfig by family name (the system fonts), or opened from a file.
// A .ttc collection holds several faces; fontconfig tells which index is the wanted family.
//
// Does not:
//   - pick a font for a language by itself (see language_fonts.h) or fall back through the whole
//     system: only the fallback set with SetFallback (and its own fallback, a few deep) is asked for
//     a missing character, after that the font's own missing-glyph box is shown;
//   - shape or rasterise (text_shaper.h, glyph_atlas.h do);
//   - share fonts across threads: everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tv::text {

// Small value handle; 0 is null. A handle of a font that failed to load is valid but not Ok.
struct Font {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(Font a, Font b) { return a.id == b.id; }
};

struct FontMetrics {
  float unitsPerEm = 1000;
  float ascender = 800;  // font units, above the baseline
  float descender = -200;  // font units, negative below the baseline
  float lineGap = 0;
};

class FontLibrary {
 public:
  FontLibrary();
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The same request twice gives the same handle. A family the system lacks gives a failed handle
  // and one log line; a substitute family is refused, since it would draw the wrong script.
  Font Find(std::string_view family, bool bold = false);
  Font Open(const std::string& path, int faceIndex = 0);

  void SetFallback(Font font, Font fallback);
  Font Fallback(Font font) const;

  bool Ok(Font font) const;
  const FontMetrics& Metrics(Font font) const;
  const std::string& Name(Font font) const;  // "Noto Sans Arabic Bold" or the file path
  bool HasChar(Font font, char32_t c) const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv::text
