#pragma once
// Small scenes for the physics tests: a world, objects with shapes, and a component that records calls.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace tv::test {

class Recorder : public Component {
  TV_COMPONENT(Recorder)
 public:
  struct Call {
    char kind;  // 'b'egin, 'e'nd, 't'rigger
    std::string other;
    std::vector<ContactPoint> points;
  };
  std::vector<Call> calls;
  std::function<void(const Contact&)> onBegin;
  void OnCollisionBegin(const Contact& c) override {
    calls.push_back({'b', c.object()->name, {c.points().begin(), c.points().end()}});
    if (onBegin) onBegin(c);
  }
  void OnCollisionEnd(const Contact& c) override { calls.push_back({'e', c.object()->name, {}}); }
  void OnTriggerEnter(Collider& other) override { calls.push_back({'t', other.object().name, {}}); }
  int Count(char kind) const {
    int n = 0;
    for (auto& c : calls) n += c.kind == kind;
    return n;
  }
};

struct Scene {
  World world;
  PhysicsWorld& physics = PhysicsWorld::Of(world);

  SceneObject* Box(std::string name, Vec3 at, Vec3 size, SceneObject* parent = nullptr) {
    SceneObject* o = world.CreateObject(std::move(name), parent);
    o->transform().SetLocalPosition(at);
    o->Add<BoxCollider>()->size = size;
    return o;
  }
  // An upright capsule runner (radius 0.5, height 2) with a body that does not turn or fall.
  SceneObject* Runner(Vec3 at, bool gravity = false) {
    SceneObject* o = world.CreateObject("Runner");
    o->transform().SetLocalPosition(at);
    o->SetLayer("QRX-Hero");
    auto* body = o->Add<Rigidbody>();
    body->useGravity = gravity;
    body->freezeRotation = true;
    SceneObject* shape = world.CreateObject("Collider", o);
    shape->SetLayer("QRX-Hero");
    shape->Add<CapsuleCollider>();
    o->Add<Recorder>();
    return o;
  }
  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Step(0.02f);
  }
};

}  // namespace tv::test
