/*
 * Keeps local values as the source of truth and derives world placement from the parent chain.
 * Setters for world values convert to local ones first, and every change goes through MarkChanged,
 * which World() relies on to know when its cached matrix is stale.
 */
#include "platform/scene/transform.h"

#include "platform/scene/scene_object.h"

namespace tv {
namespace {
uint64_t g_stamp = 1;
}

uint64_t Transform::LatestStamp() { return g_stamp; }

void Transform::MarkChanged() {
  stamp_ = ++g_stamp;
  worldDirty_ = true;
  // Descendants are restamped even if already dirty, since readers compare stamps and not the
  // dirty flag.
  for (SceneObject* c : owner_->children()) c->transform().MarkChanged();
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkChanged();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.Normalized();
  MarkChanged();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkChanged();
}

const Mat4& Transform::World() const {
  if (worldDirty_) {
    Mat4 local = Local();
    SceneObject* p = owner_->parent();
    // The parent's World() refreshes itself first, so a stale chain is rebuilt from the root down.
    world_ = p ? p->transform().World() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

Quat Transform::rotation() const {
  SceneObject* p = owner_->parent();
  return p ? (p->transform().rotation() * localRotation_).Normalized() : localRotation_;
}

Vec3 Transform::lossyScale() const {
  SceneObject* p = owner_->parent();
  return p ? Scale(p->transform().lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vec3 world) {
  SceneObject* p = owner_->parent();
  SetLocalPosition(p ? p->transform().InverseTransformPoint(world) : world);
}

void Transform::SetRotation(Quat world) {
  SceneObject* p = owner_->parent();
  // Solves parent * local = world for local.
  SetLocalRotation(p ? p->transform().rotation().Inverse() * world : world);
}

}  // namespace tv
