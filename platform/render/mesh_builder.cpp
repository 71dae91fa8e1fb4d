/*
 * Turns simple shapes into flat-shaded triangles gathered in data_ until Take hands them over. A
 * shape first calls Begin to set its placement, then works out corners around its local origin and
 * emits them through Triangle. Most shapes use TV_TRI, which compares a face's normal with the
 * direction from hint, a point inside the shape, and swaps two corners if the face points inwards.
 * Their corner order is therefore free, while Blob and Extrude call Triangle or Quad directly and
 * must wind their corners themselves.
 */
#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {
namespace {

// Clamped first because casting an out-of-range float to uint8_t is undefined. Adding 0.5 rounds
// to nearest: 0.5 gives 128 and 1 gives 255.
uint8_t Channel(float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); }

Vec3 Centroid(Vec3 a, Vec3 b, Vec3 c) { return (a + b + c) / 3.f; }

}  // namespace

// Scale stays at one because each shape already works its size into its corners.
void MeshBuilder::Begin(Vec3 center, Vec3 rotation) {
  frame_ = Mat4::Trs(center, Quat::Euler(rotation), Vec3::One());
}

void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color color) { Triangle(a, b, c, color, color, color); }

// The normal points to the side from which a, b, c run counter-clockwise. Vertices aren't shared
// between triangles, since each needs its own face's normal for the flat look.
void MeshBuilder::Triangle(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc) {
  Vec3 n = Cross(b - a, c - a).Normalized();
  uint32_t base = static_cast<uint32_t>(data_.vertices.size());
  const Vec3 p[3] = {a, b, c};
  const Color col[3] = {ca, cb, cc};
  for (int i = 0; i < 3; ++i)
    data_.vertices.push_back({{p[i].x, p[i].y, p[i].z},
                              {n.x, n.y, n.z},
                              {Channel(col[i].r), Channel(col[i].g), Channel(col[i].b), Channel(col[i].a)}});
  data_.indices.insert(data_.indices.end(), {base, base + 1, base + 2});
}

// Split along a to c, so the corners must be given in order around the edge.
void MeshBuilder::Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color) {
  Triangle(a, b, c, color);
  Triangle(a, c, d, color);
}

// Local-space faces of convex shapes centred on the local origin: wound so they face away from it,
// then placed by the current frame.
#define TV_TRI(a, b, c, col)                                             \
  do {                                                                   \
    Vec3 A = (a), B = (b), C = (c);                                      \
    if (Dot(Cross(B - A, C - A), Centroid(A, B, C) - hint) < 0) std::swap(B, C); \
    Triangle(P(A), P(B), P(C), col);                                     \
  } while (0)

void MeshBuilder::Box(Vec3 center, Vec3 size, Color color, Vec3 rotation) {
  BevelBox(center, size, color, 0, rotation);
}

void MeshBuilder::BevelBox(Vec3 center, Vec3 size, Color color, float bevel, Vec3 rotation) {
  Begin(center, rotation);
  const Vec3 hint{};
  Vec3 h = size * 0.5f;
  // The cap at 95% of the smallest half size keeps every main face from shrinking to nothing. For
  // size {2, 1, 4} and bevel 1, b becomes 0.475 and the x faces keep a half height of 0.025.
  float b = Clamp(bevel, 0.f, std::min({h.x, h.y, h.z}) * 0.95f);
  // For each corner, the three points where the corner's faces meet the bevel.
  auto px = [&](float sx, float sy, float sz) { return Vec3{sx * h.x, sy * (h.y - b), sz * (h.z - b)}; };
  auto py = [&](float sx, float sy, float sz) { return Vec3{sx * (h.x - b), sy * h.y, sz * (h.z - b)}; };
  auto pz = [&](float sx, float sy, float sz) { return Vec3{sx * (h.x - b), sy * (h.y - b), sz * h.z}; };
  // Each pass makes one face on each axis, on the side s picks; both passes give 6 faces, or 12
  // triangles.
  for (float s : {-1.f, 1.f}) {
    TV_TRI(px(s, -1, -1), px(s, 1, -1), px(s, 1, 1), color);
    TV_TRI(px(s, -1, -1), px(s, 1, 1), px(s, -1, 1), color);
    TV_TRI(py(-1, s, -1), py(1, s, -1), py(1, s, 1), color);
    TV_TRI(py(-1, s, -1), py(1, s, 1), py(-1, s, 1), color);
    TV_TRI(pz(-1, -1, s), pz(1, -1, s), pz(1, 1, s), color);
    TV_TRI(pz(-1, -1, s), pz(1, 1, s), pz(-1, 1, s), color);
  }
  // Without a bevel the three points of a corner coincide, and the strips below would have no
  // area.
  if (b <= 0) return;
  // Slightly darker chamfers catch the light differently and read as bevels.
  for (float sx : {-1.f, 1.f})
    for (float sy : {-1.f, 1.f}) {
      // The two signs serve all three axes: they mean x and y for edges along z, x and z for edges
      // along y, and y and z for edges along x. That covers 12 edges with 24 triangles, and the
      // inner loop closes the 8 corners with one each.
      TV_TRI(px(sx, sy, -1), px(sx, sy, 1), py(sx, sy, 1), color);
      TV_TRI(px(sx, sy, -1), py(sx, sy, 1), py(sx, sy, -1), color);
      TV_TRI(px(sx, -1, sy), px(sx, 1, sy), pz(sx, 1, sy), color);
      TV_TRI(px(sx, -1, sy), pz(sx, 1, sy), pz(sx, -1, sy), color);
      TV_TRI(py(-1, sx, sy), py(1, sx, sy), pz(1, sx, sy), color);
      TV_TRI(py(-1, sx, sy), pz(1, sx, sy), pz(-1, sx, sy), color);
      for (float sz : {-1.f, 1.f}) TV_TRI(px(sx, sy, sz), py(sx, sy, sz), pz(sx, sy, sz), color);
    }
}

void MeshBuilder::Cylinder(Vec3 center, Vec3 size, Color color, int sides, Vec3 rotation) {
  Begin(center, rotation);
  const Vec3 hint{};
  // Fewer than three sides would enclose no volume.
  sides = std::max(sides, 3);
  Vec3 h = size * 0.5f;
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    Vec3 p0{std::cos(a0) * h.x, 0, std::sin(a0) * h.z}, p1{std::cos(a1) * h.x, 0, std::sin(a1) * h.z};
    Vec3 up{0, h.y, 0};
    // Two triangles for the wall, then one each for the top and bottom caps, which fan out from
    // their centres.
    TV_TRI(p0 - up, p1 - up, p1 + up, color);
    TV_TRI(p0 - up, p1 + up, p0 + up, color);
    TV_TRI(up, p0 + up, p1 + up, color);
    TV_TRI(-up, p1 - up, p0 - up, color);
  }
}

void MeshBuilder::Cone(Vec3 center, Vec3 size, Color color, int sides, Vec3 rotation) {
  Begin(center, rotation);
  // Halfway between the base and the middle: for height 2 the base is at y -1, this at -0.5 and
  // the apex at 1.
  const Vec3 hint{0, -size.y * 0.25f, 0};  // inside the cone
  sides = std::max(sides, 3);
  Vec3 h = size * 0.5f;
  Vec3 apex{0, h.y, 0}, base{0, -h.y, 0};
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    Vec3 p0{std::cos(a0) * h.x, -h.y, std::sin(a0) * h.z}, p1{std::cos(a1) * h.x, -h.y, std::sin(a1) * h.z};
    TV_TRI(p0, p1, apex, color);
    TV_TRI(base, p1, p0, color);
  }
}

void MeshBuilder::Sphere(Vec3 center, Vec3 size, Color color, int segments, Vec3 rotation) {
  Begin(center, rotation);
  const Vec3 hint{};
  // Half as many rows as columns, since rows span half a turn: 8 segments give 8 columns and 4
  // rows.
  int lon = std::max(segments, 4), lat = std::max(segments / 2, 2);
  Vec3 h = size * 0.5f;
  auto at = [&](int i, int j) {
    float th = kPi * j / lat, ph = 2 * kPi * i / lon;
    return Vec3{std::sin(th) * std::cos(ph) * h.x, std::cos(th) * h.y, std::sin(th) * std::sin(ph) * h.z};
  };
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      // At the poles a ring shrinks to a point, so the top row drops the triangle using a and b
      // and the bottom row the one using c and d. With 8 segments that leaves 48 triangles.
      if (j > 0) TV_TRI(a, b, c, color);
      if (j < lat - 1) TV_TRI(a, c, d, color);
    }
}

void MeshBuilder::Capsule(Vec3 center, Vec3 size, Color color, int segments, Vec3 rotation) {
  Begin(center, rotation);
  const Vec3 hint{};
  int lon = std::max(segments, 4), lat = std::max(segments / 2, 2) & ~1;  // even: a ring at the middle
  if (lat < 2) lat = 2;
  Vec3 h = size * 0.5f;
  // The caps take up r of the half height and the straight part the rest. Size {1, 3, 1} gives r
  // 0.5 and straight 1, so the top is at 1.5. A shape no taller than it is wide has no straight
  // part.
  float r = std::min(h.x, h.y);
  float straight = std::max(h.y - r, 0.f);
  auto at = [&](int i, int j) {
    float th = kPi * j / lat, ph = 2 * kPi * i / lon;
    float y = std::cos(th) * r + (j <= lat / 2 ? straight : -straight);
    return Vec3{std::sin(th) * std::cos(ph) * h.x, y, std::sin(th) * std::sin(ph) * h.z};
  };
  for (int j = 0; j < lat; ++j)
    for (int i = 0; i < lon; ++i) {
      Vec3 a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      if (j == lat / 2 - 1) {  // lower edge of the upper cap meets the straight band
        TV_TRI(a, b, c, color);
        TV_TRI(a, c, d, color);
        Vec3 e{c.x, c.y - 2 * straight, c.z}, f{d.x, d.y - 2 * straight, d.z};
        if (straight > 0) {
          TV_TRI(d, c, e, color);
          TV_TRI(d, e, f, color);
        }
        continue;
      }
      if (j > 0) TV_TRI(a, b, c, color);
      if (j < lat - 1) TV_TRI(a, c, d, color);
    }
}

void MeshBuilder::Wedge(Vec3 center, Vec3 size, Color color, Vec3 rotation) {
  Begin(center, rotation);
  // The local origin lies on the slope itself, where the facing test would give zero and decide
  // nothing, so the point moves down and back.
  const Vec3 hint{0, -size.y * 0.2f, size.z * 0.2f};  // inside the wedge
  Vec3 h = size * 0.5f;
  Vec3 a{-h.x, -h.y, -h.z}, b{h.x, -h.y, -h.z}, c{h.x, -h.y, h.z}, d{-h.x, -h.y, h.z};
  Vec3 e{h.x, h.y, h.z}, f{-h.x, h.y, h.z};
  TV_TRI(a, b, c, color);  // floor
  TV_TRI(a, c, d, color);
  TV_TRI(d, c, e, color);  // back wall
  TV_TRI(d, e, f, color);
  TV_TRI(a, b, e, color);  // slope
  TV_TRI(a, e, f, color);
  TV_TRI(a, d, f, color);  // sides
  TV_TRI(b, c, e, color);
}

void MeshBuilder::Plane(Vec3 center, Vec3 size, Color color, Vec3 rotation) {
  Begin(center, rotation);
  // A point below the sheet makes it face up before rotation; size.y has no effect.
  const Vec3 hint{0, -1, 0};
  Vec3 h = size * 0.5f;
  // The extra parentheses stop the macro from splitting the arguments at the commas inside the
  // braces.
  TV_TRI((Vec3{-h.x, 0, -h.z}), (Vec3{h.x, 0, -h.z}), (Vec3{h.x, 0, h.z}), color);
  TV_TRI((Vec3{-h.x, 0, -h.z}), (Vec3{h.x, 0, h.z}), (Vec3{-h.x, 0, h.z}), color);
}

void MeshBuilder::Blob(Vec3 center, Vec3 size, Color color, int sides) {
  Begin(center, {});
  sides = std::max(sides, 6);
  Vec3 h = size * 0.5f;
  Color rim = color;
  rim.a = 0;
  Color mid = color;
  // Alpha falls from full at the centre to 70% at 0.55 of the radius and zero at the rim. A colour
  // with alpha 0.5 goes 0.5, 0.35, 0.
  mid.a = color.a * 0.7f;
  // Two rings: a solid core and a fading rim give a soft edge without a texture.
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    Vec3 i0{std::cos(a0) * h.x * 0.55f, 0, std::sin(a0) * h.z * 0.55f};
    Vec3 i1{std::cos(a1) * h.x * 0.55f, 0, std::sin(a1) * h.z * 0.55f};
    Vec3 o0{std::cos(a0) * h.x, 0, std::sin(a0) * h.z}, o1{std::cos(a1) * h.x, 0, std::sin(a1) * h.z};
    // Wound by hand to face up: the angle runs from +x to +z, so i1 comes before i0.
    Triangle(P({}), P(i1), P(i0), color, mid, mid);
    Triangle(P(i0), P(i1), P(o1), mid, mid, rim);
    Triangle(P(i0), P(o1), P(o0), mid, rim, rim);
  }
}

// The outline is multiplied by the full size, so points from -0.5 to 0.5 span it exactly. Fewer
// than three points add nothing.
void MeshBuilder::Extrude(Vec3 center, Vec3 size, std::span<const Vec2> outline, Color color, Vec3 rotation) {
  if (outline.size() < 3) return;
  Begin(center, rotation);
  float hz = size.z * 0.5f;
  std::vector<Vec2> pts;
  pts.reserve(outline.size());
  for (Vec2 p : outline) pts.push_back({p.x * size.x, p.y * size.y});
  // Make the outline counter-clockwise whatever the file gave.
  float area = 0;
  // Sums twice the signed area: the unit square listed counter-clockwise gives 2, and clockwise
  // -2. The walls and caps below rely on the positive order to face outwards.
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    area += a.x * b.y - b.x * a.y;
  }
  if (area < 0) std::reverse(pts.begin(), pts.end());
  for (size_t i = 0; i < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
    Quad(P({a.x, a.y, -hz}), P({b.x, b.y, -hz}), P({b.x, b.y, hz}), P({a.x, a.y, hz}), color);
  }
  // Ear clipping for the two caps (outlines are small, so the quadratic walk is fine).
  std::vector<int> idx(pts.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  // Bounds the walk so that it ends even when no corner can be cut, as when the points lie on one
  // line.
  int guard = static_cast<int>(idx.size() * idx.size()) + 8;
  size_t i = 0;
  while (idx.size() > 3 && guard-- > 0) {
    size_t n = idx.size();
    Vec2 a = pts[idx[(i + n - 1) % n]], b = pts[idx[i % n]], c = pts[idx[(i + 1) % n]];
    // A corner can be cut if it turns left and no other remaining point lies in its triangle or on
    // its border. Cutting a reflex corner would fill space outside the outline.
    bool ear = cross(a, b, c) > 0;
    for (size_t k = 0; ear && k < n; ++k) {
      Vec2 p = pts[idx[k]];
      if (k == (i + n - 1) % n || k == i % n || k == (i + 1) % n) continue;
      if (cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0) ear = false;
    }
    if (ear) {
      Triangle(P({a.x, a.y, hz}), P({b.x, b.y, hz}), P({c.x, c.y, hz}), color);
      // The back cap swaps b and c so that it faces -z.
      Triangle(P({a.x, a.y, -hz}), P({c.x, c.y, -hz}), P({b.x, b.y, -hz}), color);
      // i stays put after a cut, so the next test starts at the corner that moved into its place.
      idx.erase(idx.begin() + static_cast<long>(i % n));
    } else {
      ++i;
    }
  }
  // The loop stops at three points because they form the last triangle.
  if (idx.size() == 3) {
    Vec2 a = pts[idx[0]], b = pts[idx[1]], c = pts[idx[2]];
    Triangle(P({a.x, a.y, hz}), P({b.x, b.y, hz}), P({c.x, c.y, hz}), color);
    Triangle(P({a.x, a.y, -hz}), P({c.x, c.y, -hz}), P({b.x, b.y, -hz}), color);
  }
}

// Four ring points joined to a top and a bottom make eight faces.
void MeshBuilder::Gem(Vec3 center, Vec3 size, Color color) {
  Begin(center, {});
  const Vec3 hint{};
  Vec3 h = size * 0.5f;
  Vec3 top{0, h.y, 0}, bottom{0, -h.y, 0};
  Vec3 ring[4] = {{h.x, 0, 0}, {0, 0, h.z}, {-h.x, 0, 0}, {0, 0, -h.z}};
  for (int i = 0; i < 4; ++i) {
    TV_TRI(ring[i], ring[(i + 1) % 4], top, color);
    TV_TRI(ring[(i + 1) % 4], ring[i], bottom, color);
  }
}

#undef TV_TRI

MeshData MeshBuilder::Take() {
  MeshData out = std::move(data_);
  // A moved-from vector has no promised contents, so this reset readies the builder for another
  // mesh.
  data_ = {};
  if (out.vertices.empty()) return out;
  // The extremes are inverted so that the first vertex replaces both. Bounds come from the stored
  // positions and so include the shape's rotation.
  Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec3 hi = -lo;
  for (const MeshVertex& v : out.vertices) {
    lo = {std::min(lo.x, v.position[0]), std::min(lo.y, v.position[1]), std::min(lo.z, v.position[2])};
    hi = {std::max(hi.x, v.position[0]), std::max(hi.y, v.position[1]), std::max(hi.z, v.position[2])};
  }
  out.boundsMin = lo;
  out.boundsMax = hi;
  // Differs from the 0 of empty data; MeshLibrary::Add raises it further when it reuses a slot.
  out.version = 1;
  return out;
}

}  // namespace tv
