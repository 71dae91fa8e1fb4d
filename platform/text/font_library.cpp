#include "platform/text/font_library.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdio>

#include "platform/text/font_internal.h"

#include FT_TRUETYPE_TABLES_H

namespace tv::text {

namespace {

const FontMetrics kNoMetrics{};
const std::string kNoName = "(no font)";

bool LoadFace(FT_Library ft, const std::string& path, int index, FontEntry& e) {
  if (FT_New_Face(ft, path.c_str(), index, &e.face) != 0) {
    e.face = nullptr;
    return false;
  }
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) {
    FT_Done_Face(e.face);
    e.face = nullptr;
    return false;
  }
  hb_face_t* hbFace = hb_face_create(blob, static_cast<unsigned>(index));
  hb_blob_destroy(blob);
  e.hb = hb_font_create(hbFace);
  hb_face_destroy(hbFace);
  const int upem = e.face->units_per_EM > 0 ? e.face->units_per_EM : 1000;
  hb_font_set_scale(e.hb, upem, upem);  // shaping in font units; sizes scale afterwards
  e.metrics.unitsPerEm = static_cast<float>(upem);
  e.metrics.ascender = e.face->ascender;
  e.metrics.descender = e.face->descender;
  e.metrics.lineGap = static_cast<float>(e.face->height - e.face->ascender + e.face->descender);
  // The typographic metrics are the ones the Noto families share across scripts; the others leave
  // room for the tallest stacked marks and would make Arabic lines half again as tall as Latin ones.
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(e.face, FT_SFNT_OS2));
      os2 && os2->version != 0xFFFF && os2->sTypoAscender > 0) {
    e.metrics.ascender = os2->sTypoAscender;
    e.metrics.descender = os2->sTypoDescender;
    e.metrics.lineGap = std::max<float>(0, os2->sTypoLineGap);
  }
  // Some faces (Arabic) reserve room for rare stacked marks far above and below; a line of the
  // interface is sized for ordinary text, so its box is capped near the Latin one and such marks may
  // reach into the neighbouring line's space.
  e.metrics.ascender = std::min(e.metrics.ascender, 1.1f * static_cast<float>(upem));
  e.metrics.descender = std::max(e.metrics.descender, -0.4f * static_cast<float>(upem));
  if (e.metrics.lineGap < 0) e.metrics.lineGap = 0;
  e.ok = true;
  return true;
}

}  // namespace

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->ft) != 0) {
    impl_->ft = nullptr;
    std::fprintf(stderr, "text: FreeType failed to start; texts will not show\n");
  }
}

FontLibrary::~FontLibrary() {
  for (FontEntry& e : impl_->fonts) {
    if (e.hb) hb_font_destroy(e.hb);
    if (e.face) FT_Done_Face(e.face);
  }
  if (impl_->ft) FT_Done_FreeType(impl_->ft);
  FcFini();  // no pattern outlives Find(), so fontconfig can let go of its caches
}

Font FontLibrary::Find(std::string_view family, bool bold) {
  const std::string key = std::string(family) + (bold ? "|bold" : "|regular");
  for (size_t i = 0; i < impl_->fonts.size(); ++i)
    if (impl_->fonts[i].key == key) return Font{static_cast<uint32_t>(i + 1)};

  FontEntry e;
  e.key = key;
  e.name = std::string(family) + (bold ? " Bold" : "");
  const std::string familyText(family);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string problem = "not installed";
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* found = nullptr;
    int index = 0;
    bool sameFamily = false;
    // A face may list several family names (e.g. a short alias); any of them counts.
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &found) == FcResultMatch; ++n)
      if (FcStrCmpIgnoreCase(found, reinterpret_cast<const FcChar8*>(familyText.c_str())) == 0)
        sameFamily = true;
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      if (!impl_->ft || !LoadFace(impl_->ft, reinterpret_cast<const char*>(file), index, e))
        problem = std::string("cannot be opened: ") + reinterpret_cast<const char*>(file);
    }
    FcPatternDestroy(match);
  }
  if (!e.ok) std::fprintf(stderr, "text: font \"%s\" %s; its texts will not show\n", e.name.c_str(), problem.c_str());
  impl_->fonts.push_back(std::move(e));
  return Font{static_cast<uint32_t>(impl_->fonts.size())};
}

Font FontLibrary::Open(const std::string& path, int faceIndex) {
  const std::string key = path + "|" + std::to_string(faceIndex);
  for (size_t i = 0; i < impl_->fonts.size(); ++i)
    if (impl_->fonts[i].key == key) return Font{static_cast<uint32_t>(i + 1)};
  FontEntry e;
  e.key = key;
  e.name = path;
  if (!impl_->ft || !LoadFace(impl_->ft, path, faceIndex, e))
    std::fprintf(stderr, "text: font file \"%s\" cannot be opened; its texts will not show\n", path.c_str());
  impl_->fonts.push_back(std::move(e));
  return Font{static_cast<uint32_t>(impl_->fonts.size())};
}

void FontLibrary::SetFallback(Font font, Font fallback) {
  if (FontEntry* e = impl_->Get(font); e && !(font == fallback)) e->fallback = fallback;
}

Font FontLibrary::Fallback(Font font) const {
  const FontEntry* e = impl_->Get(font);
  return e ? e->fallback : Font{};
}

bool FontLibrary::Ok(Font font) const {
  const FontEntry* e = impl_->Get(font);
  return e && e->ok;
}

const FontMetrics& FontLibrary::Metrics(Font font) const {
  const FontEntry* e = impl_->Get(font);
  return e && e->ok ? e->metrics : kNoMetrics;
}

const std::string& FontLibrary::Name(Font font) const {
  const FontEntry* e = impl_->Get(font);
  return e ? e->name : kNoName;
}

bool FontLibrary::HasChar(Font font, char32_t c) const {
  const FontEntry* e = impl_->Get(font);
  if (!e || !e->ok) return false;
  hb_codepoint_t glyph = 0;
  return hb_font_get_nominal_glyph(e->hb, c, &glyph) != 0;
}

}  // namespace tv::text
