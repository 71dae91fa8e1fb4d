#pragma once
// Physics for the game: 3D rigid bodies, colliders, contacts and queries (Bullet inside), and 2D
// bodies for interface panels (Box2D inside). Include this, or the one header you need.
//
//   tv::RegisterPhysicsComponents();                    // once, so scene files can name the types
//   SceneObject* car = world.CreateObject("Car", chunk);
//   car->SetLayer("QRX-Barrier");
//   car->Add<tv::BoxCollider>()->size = {2, 1.6f, 4.5f};
//   car->Add<tv::Rigidbody>()->isKinematic = true;     // code drives it; contacts still reported
//
//   class Hero : public tv::Component {                 // on the runner, whose child has the collider
//     void OnCollisionBegin(const tv::Contact& c) override;   // normals point from c.collider to us
//     void OnTriggerEnter(tv::Collider& other) override;      // a pickup
//   };
//   tv::PhysicsWorld::Of(world).Raycast(feet, {0, -1, 0}, &hit);
//
// Does not: step itself (the World's fixed step does), allocate in a steady step (adding and removing
// bodies may), know about game objects' meaning (layers and tags are the game's), or draw anything.

#include "platform/physics/body2d.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
