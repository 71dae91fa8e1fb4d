#pragma once
// Scene objects: a named node with a transform, a parent, children and components.
//
//   SceneObject* car = world.CreateObject("Car", lane);
//   auto* body = car->Add<CarBody>();
//   car->SetActive(false);
//   SceneObject* wheel = car->Find("Axle/WheelLeft");    // path of child names
//   car->SendMessage("Honk");                            // METHODS entry and OnMessage on every component
//
// Objects are owned by the World; code holds raw pointers only for the duration of a call and
// ObjectRef / Ref<T> handles across frames. Does not: own its memory, or exist outside a World.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"
#include "platform/scene/transform.h"

namespace tv {

class World;

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  std::string name;
  std::string tag;
  // Survives scene loads (roots only).
  bool persistent = false;

  int layer() const { return layer_; }
  std::string_view layerName() const;
  void SetLayer(int layer) { layer_ = layer; }
  bool SetLayer(std::string_view layerName);  // false when the name is unknown

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  bool isTemplate() const { return template_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Re-parents; keepWorld keeps the world placement, otherwise the local one.
  void SetParent(SceneObject* parent, bool keepWorld = false);
  // Room for this many children, so objects moved under it later (pickups laid onto a track chunk,
  // panels shown in their holder) do not grow the list mid-run.
  void ReserveChildren(size_t count) { children_.reserve(count); }
  SceneObject* FindChild(std::string_view childName) const;  // direct child
  SceneObject* Find(std::string_view path) const;            // "a/b/c" below this object
  std::string Path() const;                                  // "Scene/Root/.../name"
  const std::string& sceneName() const;

  template <class T>
  T* Add() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const ComponentType& type);
  template <class T>
  T* Get() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;
  template <class T>
  void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  Component* GetComponent(const ComponentType& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Calls the method of that name (METHODS) on every component, then OnMessage(name).
  void SendMessage(std::string_view method);

  ObjectRef ref() const { return ObjectRef(this); }
  World& world() const { return *world_; }

 private:
  friend class World;
  friend class ObjectRef;
  friend class SceneLoader;
  SceneObject(World* world, std::string objectName);
  void UpdateActiveInHierarchy(bool parentActive);

  World* world_;
  Transform transform_{this};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::string scene_;
  uint32_t slot_ = 0;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;
  bool destroying_ = false;  // its destroy has begun (hooks of its tree are running OnDisable)
  bool template_ = false;
  bool attachedToWorld_ = false;  // a live root or below one (not a template, not under construction)
};

template <class T>
T* SceneObject::GetInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !template_) return nullptr;
  if (T* t = Get<T>()) return t;
  for (SceneObject* c : children_)
    if (includeInactive || c->activeSelf_)
      if (T* t = c->GetInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void SceneObject::GetAllInChildren(std::vector<T*>& out, bool includeInactive) const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  for (SceneObject* c : children_)
    if (includeInactive || c->activeSelf_) c->GetAllInChildren<T>(out, includeInactive);
}

template <class T>
void Ref<T>::BindFrom(SceneObject* o) {
  T* t = o ? o->Get<T>() : nullptr;
  *this = Ref<T>(t);
}

inline Transform& Component::transform() const { return object_->transform(); }

}  // namespace tv
