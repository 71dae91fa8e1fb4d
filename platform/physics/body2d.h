#pragma once
// 2D bodies for interface panels that stack in a column and push each other (Box2D).
//
//   // A column: a static floor and two walls, panels dropped in from above.
//   floor->Add<tv::Body2D>()->bodyType = tv::Body2DType::fixed;      // size {400, 20}
//   auto* panel = item->Add<tv::Body2D>();                           // size {100, 100}, dynamic
//   panel->AddForce({1, -7000});                                     // falls into its slot
//
// A body works on its object's local position (x, y; y up) and z rotation in its parent's units, so
// every body of one column must share a parent. Each fixed step moved transforms are pushed in,
// the 2D world is stepped, and dynamic bodies write their local position (and rotation unless
// fixedRotation) back.
// Wiring to the interface: a panel's UiRect reads its place from the transform's local position
// (offset.x = localPosition.x, offset.y = -localPosition.y, since canvas y grows downward).
// Does not: report contacts, support shapes other than one box per body, or bodies of different
// parents meeting each other (they meet in one 2D world, in their own parents' units).

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/reflect.h"
#include "platform/scene/world.h"

namespace tv {

enum class Body2DType { dynamic, kinematic, fixed };
enum class ForceMode2D { force, impulse };

}  // namespace tv

TV_ENUM(tv::Body2DType, dynamic, kinematic, fixed)

namespace tv {

class Body2D : public Component {
  TV_COMPONENT(Body2D)
 public:
  Body2DType bodyType = Body2DType::dynamic;
  Vec2 size{100, 100};     // the box, in the parent's units
  float mass = 1;
  float gravityScale = 1;
  bool fixedRotation = true;
  float friction = 0.2f;
  float bounciness = 0;
  float linearDrag = 0;
  FIELDS(bodyType, size, mass, gravityScale, fixedRotation, friction, bounciness, linearDrag)

  ~Body2D() override;
  // force acts over one fixed step; impulse at once.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::force);
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  bool inWorld() const { return slot_ >= 0; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PanelWorld2D;
  int slot_ = -1;
  Vec2 pendingForce_;  // force mode, before the body is in the world
  Vec2 velocity_;
};

// The 2D world of one tv::World.
class PanelWorld2D : public WorldSystem {
 public:
  static PanelWorld2D& Of(World& world);
  PanelWorld2D();
  ~PanelWorld2D() override;

  void SetGravity(Vec2 g);  // parent units per second squared; default (0, -981)
  Vec2 gravity() const;
  int bodyCount() const;

  void FixedStep(float dt) override;

  void Add(Body2D& b);
  void Remove(Body2D& b);
  void AddForce(Body2D& b, Vec2 force, ForceMode2D mode);
  Vec2 Velocity(const Body2D& b) const;
  void SetVelocity(Body2D& b, Vec2 v);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv
