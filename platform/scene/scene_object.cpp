/*
 * Implements the scene node: its place in the tree, its effective active state, its components and
 * the handles that refer to it. An object counts as active when its own flag is on and its parent
 * is active, or, for a root, when it is attached to the world. SetActive and SetParent both lead
 * into UpdateActiveInHierarchy, which recomputes that state, runs the component hooks through the
 * World and then descends into the children. A component's OnCreate waits until its object is
 * first active, which may be long after AddComponent.
 */
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cstdio>

#include "platform/scene/world.h"

namespace tv {

ObjectRef::ObjectRef(const SceneObject* object) {
  // A null or destroyed object leaves the handle unset; get() takes index 0 as empty.
  if (object && !object->destroyed_) {
    index_ = object->slot_;
    generation_ = object->world_->slots_[object->slot_].generation;
  }
}

SceneObject* ObjectRef::get() const {
  if (index_ == 0) return nullptr;
  World* w = World::Current();
  return w ? w->Resolve(*this) : nullptr;
}

SceneObject::SceneObject(World* world, std::string objectName) : name(std::move(objectName)), world_(world) {}

SceneObject::~SceneObject() = default;

std::string_view SceneObject::layerName() const { return World::LayerName(layer_); }

bool SceneObject::SetLayer(std::string_view layerName) {
  int i = World::LayerIndex(layerName);
  if (i < 0) return false;
  layer_ = i;
  return true;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  // A template only records the flag, so its components get no hooks.
  if (template_) return;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : attachedToWorld_;
  UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroyed_ && !destroying_ && !template_;
  // An unchanged result ends the walk: when a parent turns on, a child with activeSelf_ false
  // stays false and its subtree is not visited.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  if (now) {
    // Indexed with the size reread each pass, because a hook may add components and reallocate the
    // vector.
    for (size_t i = 0; i < components_.size(); ++i) {
      Component* c = components_[i].get();
      if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
      }
      if (!activeInHierarchy_) return;  // OnCreate deactivated us
      if (c->enabled_) world_->Activate(c);
      if (!activeInHierarchy_) return;  // OnEnable deactivated or destroyed us: the rest stay unborn
    }
  } else {
    for (auto& c : components_)
      if (c->running_) world_->Deactivate(c.get());
    world_->StopTasksOf(this, nullptr);
  }
  // Children see the state as it is after our own hooks ran.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy(activeInHierarchy_);
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (parent == parent_ || parent == this || destroyed_) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // Read the world placement before parent_ changes, while it still reflects the old parent.
  Vec3 worldPos = transform_.position();
  Quat worldRot = transform_.rotation();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else if (attachedToWorld_) {
    world_->DetachRoot(this);
  }
  parent_ = parent;
  if (parent) {
    parent->children_.push_back(this);
    template_ = parent->template_;
    attachedToWorld_ = parent->attachedToWorld_;
    if (scene_.empty()) scene_ = parent->scene_;
  } else if (!template_) {
    world_->AttachRoot(this);
  }
  if (keepWorld) {
    transform_.SetPosition(worldPos);
    transform_.SetRotation(worldRot);
  } else {
    transform_.MarkChanged();
  }
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : attachedToWorld_);
}

SceneObject* SceneObject::FindChild(std::string_view childName) const {
  for (SceneObject* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

// Empty and "." parts are skipped, so "Axle//WheelLeft" finds the same object as "Axle/WheelLeft",
// and an empty path returns this object. A missing part makes cur null, which ends the loop with
// null.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") cur = cur->FindChild(part);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

const std::string& SceneObject::sceneName() const {
  const SceneObject* root = this;
  while (root->parent_) root = root->parent_;
  return root->scene_;
}

std::string SceneObject::Path() const {
  std::string path = name;
  for (const SceneObject* p = parent_; p; p = p->parent_) path = p->name + "/" + path;
  const std::string& scene = sceneName();
  return scene.empty() ? path : scene + "/" + path;
}

Component* SceneObject::AddComponent(const ComponentType& type) {
  components_.push_back(type.create());
  Component* c = components_.back().get();
  c->object_ = this;
  if (activeInHierarchy_) {
    c->created_ = true;
    c->OnCreate();
    // OnCreate may have deactivated the object, disabled the component or already set it running,
    // so all three are checked again.
    if (activeInHierarchy_ && c->enabled_ && !c->running_) world_->Activate(c);
  }
  return c;
}

Component* SceneObject::GetComponent(const ComponentType& type) const {
  for (auto& c : components_)
    if (c->type().IsA(type)) return c.get();
  return nullptr;
}

void SceneObject::SendMessage(std::string_view method) {
  // A component added by a handler during the loop is reached too, since the size is reread.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    c->CallMethod(method);
    c->OnMessage(method);
  }
}

}  // namespace tv
