#pragma once
// Low-poly primitives appended into one mesh. Every face gets its own vertices so the shading is flat.
//
//   tv::MeshBuilder b;
//   b.BevelBox({0, 1, 0}, {2, 2, 4}, body, 0.15f);
//   b.Wedge({0, 0.25f, 0}, {3, 0.5f, 4}, ramp);              // rises toward +z
//   tv::MeshData mesh = b.Take();
//
// Positions and sizes are in object space: `center` is the primitive's middle, `size` its full extent on
// x, y, z. `rotation` is in degrees (applied Z, X, Y like the scene's transforms) about the centre.
// Cylinders, cones and capsules stand along +y; the plane faces +y; the extruded outline is drawn in the
// x-y plane and pushed along z by size.z. A blob is a flat disc on y = 0 whose alpha fades to the rim.
// Does not: weld vertices, make UVs, or check sizes (a zero size gives a degenerate, invisible face).

#include <cstdint>
#include <span>

#include "platform/render/mesh.h"

namespace tv {

class MeshBuilder {
 public:
  void Box(Vec3 center, Vec3 size, Color color, Vec3 rotation = {});
  void BevelBox(Vec3 center, Vec3 size, Color color, float bevel, Vec3 rotation = {});
  void Cylinder(Vec3 center, Vec3 size, Color color, int sides = 10, Vec3 rotation = {});
  void Cone(Vec3 center, Vec3 size, Color color, int sides = 10, Vec3 rotation = {});
  void Sphere(Vec3 center, Vec3 size, Color color, int segments = 8, Vec3 rotation = {});
  void Capsule(Vec3 center, Vec3 size, Color color, int segments = 8, Vec3 rotation = {});
  void Wedge(Vec3 center, Vec3 size, Color color, Vec3 rotation = {});
  void Plane(Vec3 center, Vec3 size, Color color, Vec3 rotation = {});
  void Blob(Vec3 center, Vec3 size, Color color, int sides = 16);
  // A closed outline (counter-clockwise in x-y, scaled by size.x, size.y) extruded along z by size.z.
  void Extrude(Vec3 center, Vec3 size, std::span<const Vec2> outline, Color color, Vec3 rotation = {});
  // Small many-faced gem, used for particles.
  void Gem(Vec3 center, Vec3 size, Color color);

  // Appends a triangle with its face normal (counter-clockwise seen from outside).
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Color color);
  void Triangle(Vec3 a, Vec3 b, Vec3 c, Color ca, Color cb, Color cc);
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color color);  // a b c d counter-clockwise

  bool empty() const { return data_.indices.empty(); }
  MeshData Take();  // bounds filled in; the builder is empty afterwards

 private:
  void Begin(Vec3 center, Vec3 rotation);
  Vec3 P(Vec3 local) const { return frame_.TransformPoint(local); }
  Mat4 frame_;
  MeshData data_;
};

}  // namespace tv
