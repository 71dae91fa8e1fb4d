/*
 * Registers the physics component types in one call: the 3D body, its four colliders and Body2D.
 */
#include "platform/physics/physics.h"

namespace tv {

void RegisterPhysicsComponents() {
  RegisterComponent<Rigidbody>();
  RegisterComponent<BoxCollider>();
  RegisterComponent<SphereCollider>();
  RegisterComponent<CapsuleCollider>();
  RegisterComponent<MeshCollider>();
  RegisterComponent<Body2D>();
}

}  // namespace tv
