#pragma once
// Position, rotation and scale of a scene object, local to its parent and in the world.
//
//   t.SetLocalPosition({0, 1, 0});
//   Vec3 p = t.position();                 // world, computed from the parent chain and cached
//   Vec3 local = t.InverseTransformPoint(worldPoint);
//
// Moving an object marks it and every descendant changed (changeStamp() grows), so systems such as
// physics copy only what moved. Does not: support shear beyond what non-uniform scale under rotation gives.

#include <cstdint>

#include "platform/scene/math.h"

namespace tv {

class SceneObject;

class Transform {
 public:
  explicit Transform(SceneObject* owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }

  Vec3 position() const { return World().Translation(); }
  Quat rotation() const;
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  Vec3 lossyScale() const;
  void SetPosition(Vec3 world);
  void SetRotation(Quat world);
  void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }

  void Translate(Vec3 delta) { SetLocalPosition(localPosition_ + delta); }  // in the parent's space
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDegrees)); }

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }

  Vec3 TransformPoint(Vec3 local) const { return World().TransformPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return World().InverseAffine().TransformPoint(world); }
  Vec3 TransformDirection(Vec3 local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(Vec3 world) const { return rotation().Inverse() * world; }

  const Mat4& World() const;
  Mat4 Local() const { return Mat4::Trs(localPosition_, localRotation_, localScale_); }
  // Grows every time this transform's world placement may have changed.
  uint64_t changeStamp() const { return stamp_; }
  // The newest stamp any transform was given: unchanged means nothing has moved anywhere since.
  static uint64_t LatestStamp();

 private:
  friend class SceneObject;
  friend class World;
  friend class SceneLoader;
  void MarkChanged();
  SceneObject* owner_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  mutable Mat4 world_;
  mutable bool worldDirty_ = true;
  uint64_t stamp_ = 1;
};

}  // namespace tv
