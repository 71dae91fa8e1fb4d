#pragma once
// Collider shapes: box, sphere, capsule and static triangle mesh.
//
//   auto* box = car->Add<tv::BoxCollider>();
//   box->size = {2, 1.5f, 4};
//   box->center = {0, 0.75f, 0};
//   tv::Bounds b = box->bounds();             // world axis-aligned box
//   coin->Add<tv::SphereCollider>()->isTrigger = true;
//
// A collider on an object without a Rigidbody (on it or an ancestor) is static: it follows its
// object's transform wherever that is moved, parents included. Under a Rigidbody it becomes part of
// that body. The shape takes the object's world scale (a capsule's radius the larger of the two
// cross scales). Fields are read again at every step; change them freely. A mesh's lists are long, so
// a step only notices them change when their length or storage does: refill them through SetMesh, or
// call MeshChanged after writing them in place. An empty mesh stays out until it is filled.
// Triggers report OnTriggerEnter instead of collisions and never push anything.
// Does not: take part in physics while its object is inactive or the component disabled; accept zero,
// negative or non-finite sizes or places (such a collider is left out, with one log line naming the
// object); take a mesh collider under any rigid body, kinematic included (meshes are static only:
// such a one is left out with a log line).

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace tv {

class Rigidbody;

namespace detail {
// Grows at each MeshChanged: queries look at the meshes again before they answer.
inline uint64_t g_meshEdits = 0;
}  // namespace detail

// World-space axis-aligned box.
struct Bounds {
  Vec3 center;
  Vec3 extents;  // half sizes
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
  }
};

enum class ShapeKind : uint8_t { none, box, sphere, capsule, mesh };

// Tells that a mesh's lists changed without reading them: their lengths and storage, and a count
// bumped by the mesh's setters.
struct MeshStamp {
  const void* vertexData = nullptr;
  const void* triangleData = nullptr;
  size_t vertexCount = 0, triangleCount = 0;
  uint32_t version = 0;
  bool operator==(const MeshStamp&) const = default;
};

// Everything the physics world needs to build a shape, in the object's local units (unscaled).
struct ShapeParams {
  ShapeKind kind = ShapeKind::none;
  Vec3 center;
  Vec3 size;        // box: full size; sphere: x = radius; capsule: x = radius, y = height, z = axis
  bool isTrigger = false;
  const std::vector<Vec3>* vertices = nullptr;  // mesh
  const std::vector<int>* triangles = nullptr;  // mesh: three vertex indices per triangle
  MeshStamp mesh;
  bool operator==(const ShapeParams& o) const {
    return kind == o.kind && center == o.center && size == o.size && isTrigger == o.isTrigger &&
           vertices == o.vertices && triangles == o.triangles && mesh == o.mesh;
  }
};

class Collider : public Component {
  TV_COMPONENT(Collider)
 public:
  Vec3 center;  // offset in the object's local space
  bool isTrigger = false;
  FIELDS(center, isTrigger)

  ~Collider() override;
  // World bounds of the shape as placed now; zero extents at the object's position when the collider
  // is not in the physics world (inactive, disabled, or left out for a bad size).
  Bounds bounds() const;
  // The Rigidbody this collider belongs to (on its object or the nearest ancestor), or null.
  Rigidbody* attachedRigidbody() const;
  // In the physics world right now.
  bool inWorld() const { return slot_ >= 0; }

  virtual ShapeParams Shape() const { return {ShapeKind::none, center, {}, isTrigger}; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  int slot_ = -1;  // entry in the physics world, -1 when not in it
};

class BoxCollider : public Collider {
  TV_COMPONENT_DERIVED(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};
  FIELDS(size)
  ShapeParams Shape() const override { return {ShapeKind::box, center, size, isTrigger}; }
};

class SphereCollider : public Collider {
  TV_COMPONENT_DERIVED(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  FIELDS(radius)
  ShapeParams Shape() const override { return {ShapeKind::sphere, center, {radius, 0, 0}, isTrigger}; }
};

// Height is the full length, end caps included; direction 0 = x, 1 = y, 2 = z.
class CapsuleCollider : public Collider {
  TV_COMPONENT_DERIVED(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  FIELDS(radius, height, direction)
  ShapeParams Shape() const override {
    return {ShapeKind::capsule, center, {radius, height, static_cast<float>(direction)}, isTrigger};
  }
};

// Static triangle mesh; vertices in the object's local space, three vertex indices per triangle.
class MeshCollider : public Collider {
  TV_COMPONENT_DERIVED(MeshCollider, Collider)
 public:
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  FIELDS(vertices, triangles)
  void SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
    vertices = std::move(newVertices);
    triangles = std::move(newTriangles);
    MeshChanged();
  }
  // The lists were written in place: the next step builds the shape again.
  void MeshChanged() {
    ++meshVersion_;
    ++detail::g_meshEdits;
  }
  ShapeParams Shape() const override {
    ShapeParams p{ShapeKind::mesh, center, {}, isTrigger};
    p.vertices = &vertices;
    p.triangles = &triangles;
    p.mesh = {vertices.data(), triangles.data(), vertices.size(), triangles.size(), meshVersion_};
    return p;
  }

 private:
  uint32_t meshVersion_ = 0;
};

}  // namespace tv
