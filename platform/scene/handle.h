#pragma once
// Checked handles to scene objects and their components.
//
//   tv::ObjectRef door = obj->ref();
//   if (SceneObject* d = door.get()) d->SetActive(false);   // null once the door is destroyed
//   tv::Ref<Lamp> lamp = obj->Get<Lamp>();                   // a component handle, same rule
//
// A handle is a slot index plus a generation; destroying the object bumps the slot's generation, so
// every old handle reads as null instead of dangling. Components live exactly as long as their object.
// Does not: keep anything alive, or survive the World that made it.

#include <cstdint>

namespace tv {

class SceneObject;

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const SceneObject* object);  // null-safe
  SceneObject* get() const;
  SceneObject* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  uint32_t index() const { return index_; }
  uint32_t generation() const { return generation_; }

 private:
  friend class World;
  uint32_t index_ = 0;       // 0 is the null slot
  uint32_t generation_ = 0;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T* component);  // null-safe; defined in component.h
  T* get() const { return object_.get() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  SceneObject* object() const { return object_.get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  // Points at the first component of type T on the object, or null.
  void BindFrom(SceneObject* object);

 private:
  ObjectRef object_;
  T* ptr_ = nullptr;
};

}  // namespace tv
