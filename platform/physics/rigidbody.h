#pragma once
// Rigid bodies: what makes colliders move under forces, or be moved by code as obstacles.
//
//   auto* body = hero->Add<tv::Rigidbody>();        // colliders on hero and its children join it
//   body->freezeRotation = true;                    // an upright runner
//   body->AddForce({0, -7, 0}, tv::ForceMode::velocityChange);
//   body->SetKinematic(true);                       // code moves it through its transform from now on
//   if (body->IsSleeping()) body->WakeUp();
//
// A non-kinematic body is moved by the physics step and writes its object's world position and
// rotation after each step; moving its transform from code teleports it (velocity is kept). A
// kinematic body follows its transform, pushes non-kinematic bodies and meets triggers, but gets no
// collision calls with static colliders or other kinematic bodies. Fields are read again at each
// step, so writing `isKinematic` or `useGravity` directly works as well as the setters.
// Interpolation: with `interpolate`, between steps the object is shown on the line from the previous
// step's placement to the last one, so its motion looks smooth at any frame rate.
// Does not: support joints, continuous collision detection, or a centre of mass other than the object's
// origin.

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflect.h"

namespace tv {

enum class Interpolation { none, interpolate };
enum class ForceMode { force, impulse, velocityChange, acceleration };

}  // namespace tv

TV_ENUM(tv::Interpolation, none, interpolate)

namespace tv {

class Rigidbody : public Component {
  TV_COMPONENT(Rigidbody)
 public:
  float mass = 1;
  bool isKinematic = false;
  bool useGravity = true;
  Interpolation interpolation = Interpolation::none;
  bool freezeRotation = false;  // no turning from contacts
  float drag = 0;               // linear damping per second
  float angularDrag = 0.05f;
  FIELDS(mass, isKinematic, useGravity, interpolation, freezeRotation, drag, angularDrag)

  ~Rigidbody() override;

  void SetKinematic(bool on);
  void SetUseGravity(bool on);
  void SetInterpolation(Interpolation mode) { interpolation = mode; }

  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(Vec3 w);
  // force and acceleration act over one fixed step; impulse and velocityChange at once.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::force);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;
  bool inWorld() const { return slot_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  int slot_ = -1;
  // Kept while the body is not in the world, applied when it enters.
  Vec3 velocity_;
  Vec3 angularVelocity_;
  bool sleeping_ = false;
};

}  // namespace tv
