// Shapes and placements: a collider's fields and its object's world transform, in Bullet's terms.
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"
#include "platform/scene/scene_object.h"

namespace tv {
namespace {

// A capsule whose radius and length can be set again without a new shape (scale changes at run time).
class CapsuleShape : public btCapsuleShape {
 public:
  // The sizes given to the base are placeholders until SetDims runs.
  explicit CapsuleShape(int axis) : btCapsuleShape(0.5, 1) { m_upAxis = axis; }
  void SetDims(btScalar radius, btScalar halfLength) {
    btVector3 d(radius, radius, radius);
    // Bullet treats a capsule as a line segment swollen by its radius, so the length along the
    // axis leaves out the round caps and the margin equals the radius.
    d[m_upAxis] = halfLength;
    m_implicitShapeDimensions = d;
    m_collisionMargin = radius;
  }
};

bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

}  // namespace

btTransform ObjectFrame(const SceneObject& o) {
  const Transform& t = o.transform();
  Quat q = t.rotation();
  return btTransform(btQuaternion(q.x, q.y, q.z, q.w), ToBt(t.position()));
}

void ColliderFrame(const Collider& c, btTransform& frame, btVector3& scale) {
  const Transform& t = c.object().transform();
  const Mat4& m = t.World();
  Quat q = t.rotation();
  frame.setRotation(btQuaternion(q.x, q.y, q.z, q.w));
  // The centre goes through the full world matrix, so the object's scale shifts it too, though the
  // frame itself carries only rotation and origin.
  frame.setOrigin(ToBt(m.TransformPoint(c.center)));
  Vec3 s = t.lossyScale();
  // Mirrored objects have negative scale; sizes need its magnitude, as ApplyDims refuses negative
  // ones.
  scale.setValue(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

bool PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
  // Released from the outside in: the scaled shape points at the inner mesh, which points at the
  // vertex array, and neither owns what it points at.
  e.shape.reset();
  e.meshInner.reset();
  e.meshArray.reset();
  // No accepted size is all zeros, so the first ApplyDims after a build cannot take its unchanged
  // shortcut and does size the new shape.
  e.dims.setValue(0, 0, 0);
  const ShapeParams& p = e.params;
  const char* problem = nullptr;
  switch (p.kind) {
    case ShapeKind::none:
      problem = "has no shape";
      break;
    case ShapeKind::box:
      e.shape = std::make_unique<btBoxShape>(btVector3(0.5, 0.5, 0.5));
      break;
    case ShapeKind::sphere:
      e.shape = std::make_unique<btSphereShape>(0.5);
      break;
    case ShapeKind::capsule: {
      int axis = static_cast<int>(p.size.z);
      // The axis travels as a float in size.z, so a value such as 1.5 is refused instead of being
      // cut to 1.
      if (p.size.z != 0 && p.size.z != 1 && p.size.z != 2) {
        problem = "has a capsule direction other than 0, 1 or 2";
        break;
      }
      e.shape = std::make_unique<CapsuleShape>(axis);
      break;
    }
    case ShapeKind::mesh: {
      const auto& v = *p.vertices;
      const auto& t = *p.triangles;
      if (t.empty()) return false;  // not filled yet: it joins when it is
      if (t.size() % 3 != 0) {
        problem = "has a mesh whose triangle list is not a multiple of 3";
        break;
      }
      for (int i : t)
        if (i < 0 || static_cast<size_t>(i) >= v.size()) problem = "has a mesh triangle index out of range";
      for (const Vec3& x : v)
        if (!IsFinite(x)) problem = "has a mesh vertex that is not a finite number";
      if (problem) break;
      // Bullet's array keeps pointers, not copies. The entry therefore holds its own vertices and
      // indices, which must not be resized while the shape is in use.
      e.meshVertices.clear();
      for (const Vec3& x : v) e.meshVertices.insert(e.meshVertices.end(), {x.x, x.y, x.z});
      e.meshIndices = t;
      e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(t.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(v.size()), e.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
      auto inner = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
      // The wrapper applies scale on top of the inner mesh, so a scale change does not rebuild its
      // bounding volume tree.
      e.shape = std::make_unique<btScaledBvhTriangleMeshShape>(inner.get(), btVector3(1, 1, 1));
      e.meshInner = std::move(inner);
      break;
    }
  }
  if (problem) {
    WarnOnce(e, problem);
    return false;
  }
  e.shape->setUserIndex(-1);
  return true;
}

bool PhysicsWorld::Impl::ApplyDims(ColliderEntry& e, const btVector3& scale) {
  if (!e.shape) return false;
  const ShapeParams& p = e.params;
  btVector3 d(0, 0, 0);
  switch (p.kind) {
    case ShapeKind::box:
      // Half extents: a side of 2 at scale 3 gives 3.
      d = btVector3(p.size.x, p.size.y, p.size.z) * scale * 0.5;
      break;
    case ShapeKind::sphere: {
      // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2)
      // becomes 1.5.
      btScalar r = p.size.x * std::max({scale.x(), scale.y(), scale.z()});
      d.setValue(r, r, r);
      break;
    }
    case ShapeKind::capsule: {
      int a = static_cast<int>(p.size.z);
      // The two axes across the capsule; for axis 1 these are 2 and 0.
      btScalar cross = std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
      btScalar r = p.size.x * cross;
      btScalar h = p.size.y * scale[a];
      d.setValue(r, r, r);
      // Height 2 with radius 0.5 leaves 0.5; height 0.6 would give -0.2 and is held at 0, which
      // makes a sphere. A height that is not positive yields -1 so that the check below refuses
      // it.
      d[a] = p.size.y > 0 ? std::max<btScalar>(h * 0.5 - r, 0) : -1;  // half length of the straight part
      break;
    }
    case ShapeKind::mesh:
      d = scale;
      break;
    case ShapeKind::none:
      return false;
  }
  bool ok = Finite(d) && d.x() >= 0 && d.y() >= 0 && d.z() >= 0;
  // A capsule may have no straight part, so only its radius has to be above zero.
  if (p.kind != ShapeKind::capsule) ok = ok && d.x() > 0 && d.y() > 0 && d.z() > 0;
  else ok = ok && d[(static_cast<int>(p.size.z) + 1) % 3] > 0;
  // Returning before dims is stored leaves the shape at its last good size.
  if (!ok) {
    WarnOnce(e, "has a zero, negative or non-finite size");
    return false;
  }
  if (d == e.dims) return true;
  e.dims = d;
  switch (p.kind) {
    case ShapeKind::box: {
      auto* box = static_cast<btBoxShape*>(e.shape.get());
      // The margin shrinks with thin boxes so it cannot swallow them: a smallest half extent of
      // 0.5 gets 0.04, one of 0.1 gets 0.02.
      btScalar margin = std::min<btScalar>(0.04, 0.2 * std::min({d.x(), d.y(), d.z()}));
      box->setMargin(margin);
      // Bullet adds the margin back, so the outer size stays d. This must follow setMargin, which
      // adjusts the stored dimensions itself and would shift them if it ran second.
      box->setImplicitShapeDimensions(d - btVector3(margin, margin, margin));
      break;
    }
    case ShapeKind::sphere:
      static_cast<btSphereShape*>(e.shape.get())->setUnscaledRadius(d.x());
      break;
    case ShapeKind::capsule: {
      int a = static_cast<int>(p.size.z);
      static_cast<CapsuleShape*>(e.shape.get())->SetDims(d[(a + 1) % 3], d[a]);
      break;
    }
    case ShapeKind::mesh:
      e.shape->setLocalScaling(d);
      break;
    case ShapeKind::none:
      break;
  }
  return true;
}

}  // namespace tv
