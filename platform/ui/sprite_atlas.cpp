/*
 * Turns sprite recipes in JSON into pixels and packs them into one RGBA page. A load checks each
 * recipe, tests its shapes against a grid of sample points to get a small picture, then places the
 * pictures on the page and works out every sprite's uv. New sprites and pictures are gathered in
 * locals and replace the old ones only once the whole text has passed, so a bad recipe leaves the
 * atlas as it was. Sprite 0 is the built-in white square from the constructor onwards, and both
 * packing and loading count on it being there.
 */
#include "platform/ui/sprite_atlas.h"
#include "platform/scene/text_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/text/markup.h"

namespace tv::ui {

namespace {

struct Pt {
  float x, y;
};

// The numbers in a keep the recipe's order for the kind, so a roundrect holds x, y, w, h, radius.
// Polygons and lines use pts instead, and width matters to lines only. Red is the top byte of
// rgba, alpha the lowest.
struct Shape {
  enum Kind { Circle, Ring, Rect, RoundRect, Polygon, Line } kind = Circle;
  float a[5] = {};
  std::vector<Pt> pts;
  float width = 1;
  uint32_t rgba = 0xFFFFFFFF;
  bool clear = false;
};

// Squared distance from p to the segment a-b. Clamping t to 0..1 measures from an end point beyond
// the ends, which gives lines their round caps; a segment of no length leaves t at 0 and measures
// to the point.
float SegDist2(Pt p, Pt a, Pt b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float l2 = dx * dx + dy * dy;
  float t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
  t = std::clamp(t, 0.f, 1.f);
  const float ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
  return ex * ex + ey * ey;
}

bool Inside(const Shape& s, Pt p) {
  switch (s.kind) {
    case Shape::Circle: {
      const float dx = p.x - s.a[0], dy = p.y - s.a[1];
      return dx * dx + dy * dy <= s.a[2] * s.a[2];
    }
    case Shape::Ring: {
      const float d = std::sqrt((p.x - s.a[0]) * (p.x - s.a[0]) + (p.y - s.a[1]) * (p.y - s.a[1]));
      // The band lies inward from the outer radius: radius 8 and width 2 fill distances 6 to 8.
      return d <= s.a[2] && d >= s.a[2] - s.a[3];
    }
    case Shape::Rect:
      return p.x >= s.a[0] && p.y >= s.a[1] && p.x <= s.a[0] + s.a[2] && p.y <= s.a[1] + s.a[3];
    case Shape::RoundRect: {
      // The radius is held to half the shorter side so the corner centres cannot cross. (cx, cy)
      // is the nearest point of the rectangle shrunk by r, so only the corners are really rounded:
      // in a 32 by 32 shape with radius 10, the point (0.875, 0.875) is about 12.9 from (10, 10)
      // and falls outside.
      const float r = std::min(s.a[4], std::min(s.a[2], s.a[3]) * 0.5f);
      const float cx = std::clamp(p.x, s.a[0] + r, s.a[0] + s.a[2] - r);
      const float cy = std::clamp(p.y, s.a[1] + r, s.a[1] + s.a[3] - r);
      if (p.x < s.a[0] || p.y < s.a[1] || p.x > s.a[0] + s.a[2] || p.y > s.a[1] + s.a[3]) return false;
      return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
    }
    case Shape::Polygon: {
      bool in = false;  // even-odd rule
      for (size_t i = 0, j = s.pts.size() - 1; i < s.pts.size(); j = i++) {
        const Pt a = s.pts[i], b = s.pts[j];
        // The first test passes only when the edge's ends lie on different sides of p.y, so b.y -
        // a.y is never zero in the division.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
      }
      return in;
    }
    case Shape::Line: {
      const float r2 = s.width * s.width * 0.25f;
      for (size_t i = 0; i + 1 < s.pts.size(); ++i)
        if (SegDist2(p, s.pts[i], s.pts[i + 1]) <= r2) return true;
      // A line of one point has no segments and is drawn as a round dot.
      return s.pts.size() == 1 && SegDist2(p, s.pts[0], s.pts[0]) <= r2;
    }
  }
  return false;
}

// Draws shapes over an RGBA picture, straight alpha.
void Raster(const std::vector<Shape>& shapes, int w, int h, std::vector<uint8_t>& out) {
  out.assign(static_cast<size_t>(w) * h * 4, 0);
  std::vector<float> acc(static_cast<size_t>(w) * h * 4, 0.f);  // premultiplied while composing
  for (const Shape& s : shapes) {
    const float sr = ((s.rgba >> 24) & 255) / 255.f, sg = ((s.rgba >> 16) & 255) / 255.f;
    const float sb = ((s.rgba >> 8) & 255) / 255.f, sa = (s.rgba & 255) / 255.f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // Coverage comes from a 4 by 4 grid of samples at 1/8, 3/8, 5/8 and 7/8 of the pixel; 8
        // hits of 16 give 0.5.
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx)
            hits += Inside(s, {x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4}) ? 1 : 0;
        if (!hits) continue;
        const float cov = hits / 16.f;
        float* px = &acc[(static_cast<size_t>(y) * w + x) * 4];
        if (s.clear) {
          // Scaling all four premultiplied channels together lowers the opacity and leaves the
          // colour of what remains unchanged.
          for (int k = 0; k < 4; ++k) px[k] *= 1 - cov * sa;
        } else {
          const float a = cov * sa;
          px[0] = sr * a + px[0] * (1 - a);
          px[1] = sg * a + px[1] * (1 - a);
          px[2] = sb * a + px[2] * (1 - a);
          px[3] = a + px[3] * (1 - a);
        }
      }
  }
  for (size_t i = 0; i < acc.size(); i += 4) {
    // Back to straight alpha: a half-covered red pixel holds 0.5 in both red and alpha and comes
    // out as 255 and 128. Empty pixels skip the division and become zero.
    const float a = acc[i + 3];
    for (int k = 0; k < 3; ++k)
      out[i + k] = static_cast<uint8_t>(std::lround(std::clamp(a > 0 ? acc[i + k] / a : 0.f, 0.f, 1.f) * 255));
    out[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(a, 0.f, 1.f) * 255));
  }
}

// Needs exactly n numbers. On failure out may already be partly written, so callers must drop it.
bool ReadFloats(const nlohmann::json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadPoints(const nlohmann::json& j, std::vector<Pt>& out) {
  if (!j.is_array() || j.empty()) return false;
  for (const auto& p : j) {
    float xy[2];
    if (!ReadFloats(p, xy, 2)) return false;
    out.push_back({xy[0], xy[1]});
  }
  return true;
}

}  // namespace

SpriteAtlas::SpriteAtlas() {
  std::vector<std::vector<uint8_t>> images(1, std::vector<uint8_t>(4 * 4 * 4, 255));
  sprites_.push_back({"white", 4, 4, 0, {}});
  Pack(images);
}

// images runs parallel to sprites_: picture i belongs to sprite i and holds width * height * 4
// bytes. Positions are settled first, because the page's height, and so every uv, depends on the
// last shelf.
void SpriteAtlas::Pack(std::vector<std::vector<uint8_t>>& images) {
  // Shelves across a page 512 wide, as tall as needed (rounded up to a power of two), 2 px apart.
  const int pageW = 512;
  int x = 0, y = 0, shelfH = 0;
  std::vector<Pt> at(sprites_.size());
  for (size_t i = 0; i < sprites_.size(); ++i) {
    const Sprite& s = sprites_[i];
    // Each sprite takes its width plus a pixel on either side. White moves x to 6, and seven
    // 64-wide sprites bring it to 468; an eighth would need 534, so it starts a new shelf.
    if (x + s.width + 2 > pageW) {
      x = 0;
      y += shelfH;
      shelfH = 0;
    }
    at[i] = {static_cast<float>(x + 1), static_cast<float>(y + 1)};
    x += s.width + 2;
    shelfH = std::max(shelfH, s.height + 2);
  }
  // Three shelves of 64-high sprites need 198 rows, so the height doubles from 64 to 256.
  int pageH = 64;
  while (pageH < y + shelfH) pageH *= 2;
  pixels_.assign(static_cast<size_t>(pageW) * pageH * 4, 0);
  for (size_t i = 0; i < sprites_.size(); ++i) {
    Sprite& s = sprites_[i];
    const int sx = static_cast<int>(at[i].x), sy = static_cast<int>(at[i].y);
    for (int row = 0; row < s.height; ++row)
      std::memcpy(&pixels_[(static_cast<size_t>(sy + row) * pageW + sx) * 4],
                  &images[i][static_cast<size_t>(row) * s.width * 4], static_cast<size_t>(s.width) * 4);
    s.x = sx;
    s.y = sy;
    s.uv = {static_cast<float>(sx) / pageW, static_cast<float>(sy) / pageH, static_cast<float>(s.width) / pageW,
            static_cast<float>(s.height) / pageH};
  }
  // The white sprite's uv shrinks to its centre so filtering never reaches a neighbour.
  Sprite& w = sprites_.front();
  w.uv = {w.uv.x + w.uv.w * 0.25f, w.uv.y + w.uv.h * 0.25f, w.uv.w * 0.5f, w.uv.h * 0.5f};
  page_.id = kPageId;
  page_.format = PixelFormat::Rgba8;
  page_.width = pageW;
  page_.height = pageH;
  // The assign above may have moved the buffer, so the pointer is taken again on every pack.
  page_.pixels = pixels_.data();
  ++page_.version;
}

bool SpriteAtlas::LoadRecipes(const std::string& path, std::string* error) {
  return LoadTextFile(path, [this](std::string_view text, std::string* why) { return LoadRecipesFromText(text, why); },
                      error, {"sprite recipe file"});
}

// A successful load replaces the whole set except white, and pointers from an earlier Find or
// White no longer hold. error is written only on failure and may be null.
bool SpriteAtlas::LoadRecipesFromText(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
    return fail("not a sprite recipe file (expects {\"sprites\": [...]})");
  std::vector<Sprite> sprites(1, sprites_.front());
  std::vector<std::vector<uint8_t>> images(1, std::vector<uint8_t>(4 * 4 * 4, 255));
  sprites[0].uv = {};
  for (size_t si = 0; si < doc["sprites"].size(); ++si) {
    const auto& js = doc["sprites"][si];
    const std::string where = "sprite " + std::to_string(si);
    if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) return fail(where + ": needs a name");
    Sprite s;
    s.name = js["name"].get<std::string>();
    float size[2] = {64, 64};
    if (js.contains("size") && !ReadFloats(js["size"], size, 2)) return fail(s.name + ": size must be [w, h]");
    // Fractions are cut off before the range check: 20.9 becomes 20, and 0.5 becomes 0 and is
    // refused.
    s.width = static_cast<int>(size[0]);
    s.height = static_cast<int>(size[1]);
    if (s.width < 1 || s.height < 1 || s.width > 256 || s.height > 256)
      return fail(s.name + ": size must be 1..256 pixels");
    if (js.contains("border")) {
      if (!js["border"].is_number_integer()) return fail(s.name + ": border must be a whole number");
      // Opposite margins may meet but not overlap: a border of 20 on a 32 by 32 sprite becomes 16.
      s.border = std::clamp(js["border"].get<int>(), 0, std::min(s.width, s.height) / 2);
    }
    std::vector<Shape> shapes;
    // Without shapes the sprite is valid and fully transparent.
    const auto& jshapes = js.contains("shapes") ? js["shapes"] : nlohmann::json::array();
    if (!jshapes.is_array()) return fail(s.name + ": shapes must be a list");
    for (size_t k = 0; k < jshapes.size(); ++k) {
      const auto& j = jshapes[k];
      const std::string at = s.name + " shape " + std::to_string(k);
      Shape sh;
      bool ok = j.is_object();
      // The first key found in this order decides the kind, so a shape with both circle and ring
      // is a circle.
      if (ok && j.contains("circle")) {
        sh.kind = Shape::Circle;
        ok = ReadFloats(j["circle"], sh.a, 3);
      } else if (ok && j.contains("ring")) {
        sh.kind = Shape::Ring;
        ok = ReadFloats(j["ring"], sh.a, 4);
      } else if (ok && j.contains("rect")) {
        sh.kind = Shape::Rect;
        ok = ReadFloats(j["rect"], sh.a, 4);
      } else if (ok && j.contains("roundrect")) {
        sh.kind = Shape::RoundRect;
        ok = ReadFloats(j["roundrect"], sh.a, 5);
      } else if (ok && j.contains("polygon")) {
        sh.kind = Shape::Polygon;
        ok = ReadPoints(j["polygon"], sh.pts) && sh.pts.size() >= 3;
      } else if (ok && j.contains("line")) {
        sh.kind = Shape::Line;
        ok = ReadPoints(j["line"], sh.pts);
        if (ok && j.contains("width")) ok = j["width"].is_number() && (sh.width = j["width"].get<float>()) > 0;
      } else {
        ok = false;
      }
      if (!ok) return fail(at + ": not a circle, ring, rect, roundrect, polygon or line with the right numbers");
      if (j.contains("color")) {
        if (!j["color"].is_string() || !text::ColorByName(j["color"].get<std::string>(), sh.rgba))
          return fail(at + ": color must be #RRGGBB or #RRGGBBAA");
      }
      if (j.contains("clear") && !j["clear"].is_boolean()) return fail(at + ": clear must be true or false");
      // value() throws on a type it cannot convert, which the check above rules out.
      sh.clear = j.value("clear", false);
      shapes.push_back(std::move(sh));
    }
    images.emplace_back();
    Raster(shapes, s.width, s.height, images.back());
    sprites.push_back(std::move(s));
  }
  sprites_ = std::move(sprites);
  Pack(images);
  return true;
}

// Reads by x and y rather than uv, since white's uv covers only its middle. The sprite must belong
// to the current page.
void SpriteAtlas::CopyPixels(const Sprite& s, std::vector<uint8_t>& rgba) const {
  const size_t row = static_cast<size_t>(s.width) * 4;
  rgba.resize(row * static_cast<size_t>(s.height));
  for (int r = 0; r < s.height; ++r)
    std::memcpy(&rgba[r * row], &pixels_[(static_cast<size_t>(s.y + r) * page_.width + s.x) * 4], row);
}

// Exact match, first one wins: a recipe that is also named white stays hidden behind the built-in
// square.
const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const Sprite& s : sprites_)
    if (s.name == name) return &s;
  return nullptr;
}

}  // namespace tv::ui
