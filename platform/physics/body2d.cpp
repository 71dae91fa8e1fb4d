// Interface panel bodies on Box2D. Box2D works in metres: parent units are scaled down by
// kUnitsPerMetre so panels of a hundred units behave like one-metre boxes.
#include "platform/physics/body2d.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/scene/scene_object.h"

namespace tv {
namespace {
constexpr float kUnitsPerMetre = 100;
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

// Bodies live in a slot table. A Body2D holds its index, which stays valid when the vector grows,
// while a reference to an Entry does not survive an Add. A slot with a null owner is free; one
// with an owner but a null body was refused by Build and still counts in live.
struct PanelWorld2D::Impl {
  struct Entry {
    Body2D* owner = nullptr;
    b2Body* body = nullptr;
    // The transform's change stamp at the last exchange in either direction. A different stamp
    // means something other than this system has changed the transform since.
    uint64_t stamp = 0;
    // From here down are copies of the component's fields as of the last Build; Changed compares
    // them with the current ones.
    Body2DType type{};
    Vec2 size;
    float mass = 0, friction = 0, bounciness = 0, gravityScale = 0, drag = 0;
    bool fixedRotation = false;
  };
  b2World world{b2Vec2(0, -9.81f)};
  std::vector<Entry> entries;
  std::vector<int> free;
  int live = 0;

  Impl() { entries.reserve(64); }

  // (Re)builds the body's fixture from the component's fields.
  void Build(Entry& e) {
    Body2D& b = *e.owner;
    if (e.body) world.DestroyBody(e.body);
    e.body = nullptr;
    // The copies are taken before the size check, so a body refused for size {0, 100} is reported
    // once and tried again when a field changes, not on each step.
    e.type = b.bodyType;
    e.size = b.size;
    e.mass = b.mass;
    e.friction = b.friction;
    e.bounciness = b.bounciness;
    e.gravityScale = b.gravityScale;
    e.drag = b.linearDrag;
    e.fixedRotation = b.fixedRotation;
    Vec3 p = b.transform().localPosition();
    // Written as !(x > 0) so that NaN fails as well as zero and negative sizes.
    if (!(b.size.x > 0) || !(b.size.y > 0) || !Finite(b.size) || !std::isfinite(p.x) || !std::isfinite(p.y)) {
      std::fprintf(stderr, "physics: 2D body on %s has a zero, negative or non-finite size or place; left out\n",
                   b.object().Path().c_str());
      return;
    }
    b2BodyDef def;
    def.type = b.bodyType == Body2DType::dynamic ? b2_dynamicBody
             : b.bodyType == Body2DType::kinematic ? b2_kinematicBody : b2_staticBody;
    def.position.Set(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre);
    def.angle = b.transform().localEulerAngles().z * kDegToRad;
    def.fixedRotation = b.fixedRotation;
    def.gravityScale = std::isfinite(b.gravityScale) ? b.gravityScale : 1;
    def.linearDamping = b.linearDrag > 0 && std::isfinite(b.linearDrag) ? b.linearDrag : 0;
    def.linearVelocity.Set(b.velocity_.x / kUnitsPerMetre, b.velocity_.y / kUnitsPerMetre);
    e.body = world.CreateBody(&def);
    b2PolygonShape box;
    // SetAsBox takes half extents: a 100-unit side becomes 0.5 m.
    box.SetAsBox(b.size.x * 0.5f / kUnitsPerMetre, b.size.y * 0.5f / kUnitsPerMetre);
    b2FixtureDef fixture;
    fixture.shape = &box;
    // Box2D derives mass from density times area, so dividing by the area gives the body the
    // component's mass whatever its size. With mass 1, a 100 x 100 panel has area 1 and density 1;
    // a 400 x 20 one has area 0.8 and density 1.25.
    float area = (b.size.x / kUnitsPerMetre) * (b.size.y / kUnitsPerMetre);
    float mass = b.mass > 0 && std::isfinite(b.mass) ? b.mass : 1;
    fixture.density = mass / area;
    fixture.friction = b.friction;
    fixture.restitution = b.bounciness;
    e.body->CreateFixture(&fixture);
    e.stamp = b.transform().changeStamp();
    // Hands over force gathered while there was no body, then clears it so that a later rebuild
    // does not apply it twice.
    if (b.pendingForce_.x != 0 || b.pendingForce_.y != 0) {
      e.body->ApplyForceToCenter(b2Vec2(b.pendingForce_.x / kUnitsPerMetre, b.pendingForce_.y / kUnitsPerMetre), true);
      b.pendingForce_ = {};
    }
  }

  bool Changed(const Entry& e) const {
    const Body2D& b = *e.owner;
    return e.type != b.bodyType || !(e.size == b.size) || e.mass != b.mass || e.friction != b.friction ||
           e.bounciness != b.bounciness || e.gravityScale != b.gravityScale || e.drag != b.linearDrag ||
           e.fixedRotation != b.fixedRotation;
  }
};

PanelWorld2D::PanelWorld2D() : impl_(std::make_unique<Impl>()) { SetGravity({0, -981}); }
PanelWorld2D::~PanelWorld2D() = default;

// Creates the system on first use, so callers need no setup; later calls find the same one.
PanelWorld2D& PanelWorld2D::Of(World& world) {
  if (auto* p = world.GetSystem<PanelWorld2D>()) return *p;
  return *static_cast<PanelWorld2D*>(world.AddSystem(std::make_unique<PanelWorld2D>()));
}

void PanelWorld2D::SetGravity(Vec2 g) {
  if (Finite(g)) impl_->world.SetGravity(b2Vec2(g.x / kUnitsPerMetre, g.y / kUnitsPerMetre));
}
Vec2 PanelWorld2D::gravity() const {
  b2Vec2 g = impl_->world.GetGravity();
  return {g.x * kUnitsPerMetre, g.y * kUnitsPerMetre};
}
int PanelWorld2D::bodyCount() const { return impl_->live; }

void PanelWorld2D::Add(Body2D& b) {
  if (b.slot_ >= 0) return;
  Impl& m = *impl_;
  int s;
  if (!m.free.empty()) {
    s = m.free.back();
    m.free.pop_back();
  } else {
    s = static_cast<int>(m.entries.size());
    m.entries.emplace_back();
  }
  // A reused slot is wiped first, so Build finds no body pointer left by the previous owner.
  m.entries[static_cast<size_t>(s)] = Impl::Entry{};
  m.entries[static_cast<size_t>(s)].owner = &b;
  b.slot_ = s;
  ++m.live;
  m.Build(m.entries[static_cast<size_t>(s)]);
}

void PanelWorld2D::Remove(Body2D& b) {
  if (b.slot_ < 0) return;
  Impl& m = *impl_;
  Impl::Entry& e = m.entries[static_cast<size_t>(b.slot_)];
  if (e.body) {
    // Box2D's velocity dies with the body. Saving it in velocity_ lets a body that is disabled and
    // enabled again carry on at the same speed, since Build starts from that value.
    b2Vec2 v = e.body->GetLinearVelocity();
    b.velocity_ = {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
    m.world.DestroyBody(e.body);
  }
  e = Impl::Entry{};
  m.free.push_back(b.slot_);
  b.slot_ = -1;
  --m.live;
}

void PanelWorld2D::FixedStep(float dt) {
  Impl& m = *impl_;
  if (!(dt > 0) || m.live == 0) return;
  for (auto& e : m.entries) {
    if (!e.owner) continue;
    // Rebuilding comes before the stamp test because Build also takes the current place and stamp,
    // which leaves nothing to push for that body.
    if (m.Changed(e)) m.Build(e);
    if (!e.body) continue;
    const Transform& t = e.owner->transform();
    if (t.changeStamp() != e.stamp) {  // moved by code (or a layout): take the new place
      Vec3 p = t.localPosition();
      if (std::isfinite(p.x) && std::isfinite(p.y))
        e.body->SetTransform(b2Vec2(p.x / kUnitsPerMetre, p.y / kUnitsPerMetre), t.localEulerAngles().z * kDegToRad);
      // The stamp moves on even when the place was not finite: the body keeps its last good place
      // and the same bad value is not looked at again.
      e.stamp = t.changeStamp();
    }
  }
  // 8 velocity and 3 position iterations of the Box2D solver.
  m.world.Step(dt, 8, 3);
  for (auto& e : m.entries) {
    // Static, kinematic and sleeping bodies leave their transforms untouched.
    if (!e.owner || !e.body || e.body->GetType() != b2_dynamicBody || !e.body->IsAwake()) continue;
    Transform& t = e.owner->transform();
    b2Vec2 p = e.body->GetPosition();
    Vec3 local = t.localPosition();
    // The 2D world knows no depth, so z is carried over from the transform.
    t.SetLocalPosition({p.x * kUnitsPerMetre, p.y * kUnitsPerMetre, local.z});
    if (!e.fixedRotation) {
      Vec3 euler = t.localEulerAngles();
      t.SetLocalEulerAngles({euler.x, euler.y, e.body->GetAngle() * kRadToDeg});
    }
    // Taken after the writes above, which change the stamp themselves; otherwise the next step
    // would mistake them for an outside move and push the place back in.
    e.stamp = t.changeStamp();
  }
}

void PanelWorld2D::AddForce(Body2D& b, Vec2 force, ForceMode2D mode) {
  if (!Finite(force)) return;
  Impl::Entry* e = b.slot_ >= 0 ? &impl_->entries[static_cast<size_t>(b.slot_)] : nullptr;
  // Without a body, forces add up until Build applies them, while an impulse turns into speed at
  // once: 500 on a mass of 2 adds 250 units per second to velocity_.
  if (!e || !e->body) {
    if (mode == ForceMode2D::force) b.pendingForce_ = b.pendingForce_ + force;
    else b.velocity_ = b.velocity_ + force * (1.f / (b.mass > 0 ? b.mass : 1));
    return;
  }
  b2Vec2 f(force.x / kUnitsPerMetre, force.y / kUnitsPerMetre);
  if (mode == ForceMode2D::force) e->body->ApplyForceToCenter(f, true);
  else e->body->ApplyLinearImpulseToCenter(f, true);
}

Vec2 PanelWorld2D::Velocity(const Body2D& b) const {
  const Impl::Entry* e = b.slot_ >= 0 ? &impl_->entries[static_cast<size_t>(b.slot_)] : nullptr;
  // velocity_ is the value to read only while there is no body; after that Box2D holds the current
  // one.
  if (!e || !e->body) return b.velocity_;
  b2Vec2 v = e->body->GetLinearVelocity();
  return {v.x * kUnitsPerMetre, v.y * kUnitsPerMetre};
}

void PanelWorld2D::SetVelocity(Body2D& b, Vec2 v) {
  if (!Finite(v)) return;
  Impl::Entry* e = b.slot_ >= 0 ? &impl_->entries[static_cast<size_t>(b.slot_)] : nullptr;
  if (!e || !e->body) {
    b.velocity_ = v;
    return;
  }
  e->body->SetLinearVelocity(b2Vec2(v.x / kUnitsPerMetre, v.y / kUnitsPerMetre));
  // SetLinearVelocity wakes a sleeping body only for a non-zero velocity; this covers zero as
  // well.
  e->body->SetAwake(true);
}

// --- the component ------------------------------------------------------------------------------

Body2D::~Body2D() {
  // GetSystem rather than Of, here and in OnDisable: Of would add a new system to the world just
  // to remove a body from it.
  if (slot_ >= 0)
    if (auto* w = object().world().GetSystem<PanelWorld2D>()) w->Remove(*this);
}
void Body2D::OnEnable() { PanelWorld2D::Of(object().world()).Add(*this); }
void Body2D::OnDisable() {
  if (auto* w = object().world().GetSystem<PanelWorld2D>()) w->Remove(*this);
}
void Body2D::AddForce(Vec2 force, ForceMode2D mode) { PanelWorld2D::Of(object().world()).AddForce(*this, force, mode); }
Vec2 Body2D::velocity() const { return PanelWorld2D::Of(object().world()).Velocity(*this); }
void Body2D::SetVelocity(Vec2 v) { PanelWorld2D::Of(object().world()).SetVelocity(*this, v); }

}  // namespace tv
