/*
 * Turns text lines into triangles, one primitive per line. BuildPart splits a line into words,
 * takes the first as the shape, reads the others as key=value pairs over defaults and makes a
 * single builder call. The parse helpers report failure as false, and Fail writes the reason when
 * the caller gave somewhere to put it. BuildParts runs the lines into a scratch builder and copies
 * its triangles to the caller's builder once the whole list has parsed.
 */
#include "platform/render/mesh_parts.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/render/palette.h"

namespace tv {
namespace {

bool ParseFloat(std::string_view s, float& out) {
  // from_chars for float is in GCC 11+; trim a leading '+' it does not accept.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars stops at the first character it cannot use, so "2x" would pass as 2 without the end
  // check. It also reads "inf" and "nan", which isfinite turns away.
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Wants exactly n numbers: with n = 3, "1,2" fails at the missing comma and "1,2,3,4" at the extra
// one. After a failure `out` may already hold the earlier numbers.
bool ParseFloats(std::string_view s, float* out, int n) {
  for (int i = 0; i < n; ++i) {
    size_t comma = s.find(',');
    std::string_view piece = s.substr(0, comma);
    if (!ParseFloat(piece, out[i])) return false;
    if (i + 1 < n) {
      if (comma == std::string_view::npos) return false;
      s.remove_prefix(comma + 1);
    } else if (comma != std::string_view::npos) {
      return false;
    }
  }
  return true;
}

bool ParseVec3(std::string_view s, Vec3& out, bool allowUniform) {
  float f[3];
  // A lone number fills all three axes, so "2" gives {2, 2, 2}. "1,2" has a comma, goes on to the
  // three-number parse and fails there.
  if (allowUniform && s.find(',') == std::string_view::npos) {
    if (!ParseFloat(s, f[0])) return false;
    out = {f[0], f[0], f[0]};
    return true;
  }
  if (!ParseFloats(s, f, 3)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool Fail(std::string* error, std::string what) {
  if (error) *error = std::move(what);
  return false;
}

}  // namespace

bool BuildPart(std::string_view line, MeshBuilder& builder, std::string* error) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    // Runs of blanks give no empty words, and blanks at the end leave j == i. The words are views
    // into `line`, so they hold only as long as its text does.
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  if (words.empty()) return Fail(error, "empty part");
  std::string_view shape = words[0];
  Vec3 size = Vec3::One(), at, rot;
  Color color;
  float bevel = 0.1f;
  // 0 stands for "no sides key". The key accepts nothing below 3, so `n` can tell the two apart
  // and use the shape's own default.
  int sides = 0;
  std::vector<Vec2> pts;
  for (size_t w = 1; w < words.size(); ++w) {
    size_t eq = words[w].find('=');
    if (eq == std::string_view::npos) return Fail(error, "expected key=value, got '" + std::string(words[w]) + "'");
    std::string_view key = words[w].substr(0, eq), value = words[w].substr(eq + 1);
    bool ok = true;
    if (key == "size") {
      ok = ParseVec3(value, size, true) && size.x >= 0 && size.y >= 0 && size.z >= 0;
    } else if (key == "at") {
      ok = ParseVec3(value, at, false);
    } else if (key == "rot") {
      ok = ParseVec3(value, rot, false);
    } else if (key == "color") {
      ok = value.starts_with('#') ? ParseHexColor(value, color) : Palette().Find(value, color);
      // Returns here so that a bad colour gets its own message instead of the general one after
      // the chain.
      if (!ok) return Fail(error, "unknown colour '" + std::string(value) + "'");
    } else if (key == "bevel") {
      ok = ParseFloat(value, bevel) && bevel >= 0;
    } else if (key == "sides") {
      float f;
      // Whole numbers from 3 to 64: "8" and "8.0" pass, "8.5" differs from its floor and fails.
      ok = ParseFloat(value, f) && f >= 3 && f <= 64 && f == std::floor(f);
      sides = static_cast<int>(f);
    } else if (key == "pts") {
      // Each pass takes the text up to the next ';'. A ';' at the end leaves `value` empty and
      // stops the loop without adding a point, while an empty pair in the middle fails to parse.
      while (ok && !value.empty()) {
        size_t semi = value.find(';');
        float xy[2];
        ok = ParseFloats(value.substr(0, semi), xy, 2);
        pts.push_back({xy[0], xy[1]});
        value = semi == std::string_view::npos ? std::string_view() : value.substr(semi + 1);
      }
    } else {
      return Fail(error, "unknown key '" + std::string(key) + "'");
    }
    if (!ok) return Fail(error, "bad value for " + std::string(key) + ": '" + std::string(value) + "'");
  }
  auto n = [&](int fallback) { return sides ? sides : fallback; };
  // Keys the chosen shape has no use for are ignored here, but they were still checked above: "box
  // sides=2" is an error.
  if (shape == "box") builder.Box(at, size, color, rot);
  else if (shape == "bevelbox") builder.BevelBox(at, size, color, bevel, rot);
  else if (shape == "cylinder") builder.Cylinder(at, size, color, n(10), rot);
  else if (shape == "cone") builder.Cone(at, size, color, n(10), rot);
  else if (shape == "sphere") builder.Sphere(at, size, color, n(8), rot);
  else if (shape == "capsule") builder.Capsule(at, size, color, n(8), rot);
  else if (shape == "wedge") builder.Wedge(at, size, color, rot);
  else if (shape == "plane") builder.Plane(at, size, color, rot);
  else if (shape == "blob") builder.Blob(at, size, color, n(16));
  else if (shape == "gem") builder.Gem(at, size, color);
  else if (shape == "extrude") {
    if (pts.size() < 3) return Fail(error, "extrude needs pts with at least three points");
    builder.Extrude(at, size, pts, color, rot);
  } else {
    return Fail(error, "unknown shape '" + std::string(shape) + "'");
  }
  return true;
}

bool BuildParts(std::span<const std::string> lines, MeshBuilder& builder, std::string* error) {
  MeshBuilder scratch;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string why;
    // Parts are numbered from 1 in messages, so a bad second line reads "part 2: ...".
    if (!BuildPart(lines[i], scratch, &why)) return Fail(error, "part " + std::to_string(i + 1) + ": " + why);
  }
  // Only a fully good list reaches the caller's builder.
  MeshData built = scratch.Take();
  for (size_t t = 0; t + 2 < built.indices.size(); t += 3) {
    const MeshVertex* v[3] = {&built.vertices[built.indices[t]], &built.vertices[built.indices[t + 1]],
                              &built.vertices[built.indices[t + 2]]};
    auto pos = [](const MeshVertex* m) { return Vec3{m->position[0], m->position[1], m->position[2]}; };
    auto col = [](const MeshVertex* m) {
      return Color::Bytes(m->color[0], m->color[1], m->color[2], m->color[3]);
    };
    // The corners keep their order, because Triangle tells the outside of a face by its winding.
    builder.Triangle(pos(v[0]), pos(v[1]), pos(v[2]), col(v[0]), col(v[1]), col(v[2]));
  }
  return true;
}

}  // namespace tv
