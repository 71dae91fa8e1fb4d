#pragma once
// What a collision callback is told about the other side.
//
//   void OnCollisionBegin(const tv::Contact& c) override {
//     for (const tv::ContactPoint& p : c.points())
//       if (tv::Dot(p.normal, tv::Vec3::Up()) > 0.7f) Land(c.object());   // pushed up: we stand on it
//   }
//
// Normal convention: every normal points from the other collider toward this one (out of the other's
// surface, into us). Standing on the ground gives normals pointing up; running into a wall ahead
// (+z) gives normals pointing back (-z).
// Does not: live beyond the callback (copy what you need), or carry points on an end call.

#include <span>

#include "platform/scene/math.h"

namespace tv {

class SceneObject;
class Collider;
class Rigidbody;

struct ContactPoint {
  Vec3 point;        // world position, halfway between the two surfaces
  Vec3 normal;       // unit, from the other collider toward this one
  float separation;  // negative while the shapes overlap
};

constexpr int kMaxContactPoints = 8;

struct Contact {
  Collider* collider = nullptr;      // the other collider
  Collider* thisCollider = nullptr;  // ours (may sit on a child of the object that gets the call)
  Rigidbody* rigidbody = nullptr;    // the other collider's rigid body, or null
  int pointCount = 0;                // 0 on OnCollisionEnd
  ContactPoint pointArray[kMaxContactPoints];

  SceneObject* object() const;  // the other collider's object
  std::span<const ContactPoint> points() const {
    return {pointArray, static_cast<size_t>(pointCount)};
  }
};

}  // namespace tv
