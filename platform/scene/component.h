#pragma once
// Components: the behaviour attached to scene objects.
//
//   class Spinner : public tv::Component {
//     TV_COMPONENT(Spinner)
//    public:
//     float speed = 90;
//     void OnFrame(float dt) override { transform().Rotate({0, speed * dt, 0}); }
//     void Flip() { speed = -speed; }
//     FIELDS(speed)
//     METHODS(Flip)
//   };
//   tv::RegisterComponent<Spinner>();           // once, so scene files can name it
//   spinner->InvokeRepeating("Flip", 1.f, 2.f);  // calls by method name, scaled time
//
// Lifecycle (what the game may rely on):
// - OnCreate runs once, the first time the object is active in the hierarchy: at once for an object created
//   or loaded active, at its first activation for one created inactive. Templates never get it.
// - OnEnable / OnDisable run on every change of "active and enabled": the object's or an ancestor's
//   activation, or the component's own enabled flag. OnEnable always follows OnCreate.
// - OnFirstFrame runs once, before the component's first OnFixedStep or OnFrame, at the start of the next
//   fixed step or frame after its first OnEnable.
// - OnFrame, OnFixedStep, OnAfterFrame, collision and trigger hooks reach only active and enabled
//   components, and cost nothing for types that do not override them.
// - OnDestroy runs when the object is destroyed (after OnDisable if it was active).
// - Timers (Invoke...) keep running while the object is inactive and stop when it is destroyed.
// - Tasks started by a component stop when its object becomes inactive or is destroyed.
// Does not: support removing a single component, or multiple inheritance of components.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/scene/handle.h"
#include "platform/scene/reflect.h"

namespace tv {

class SceneObject;
class Transform;
class Task;
struct Contact;
class Collider;

enum HookBits : uint32_t {
  kHookFrame = 1u << 0,
  kHookFixedStep = 1u << 1,
  kHookAfterFrame = 1u << 2,
  kHookFirstFrame = 1u << 3,
  kHookCollision = 1u << 4,
  kHookTrigger = 1u << 5,
};

class Component;

struct MethodEntry {
  std::string_view name;
  void (*call)(Component* self);
};

// Everything the engine knows about a component type; one static instance per type.
struct ComponentType {
  std::string_view name;
  uint32_t hooks = 0;
  std::unique_ptr<Component> (*create)() = nullptr;
  std::span<const MethodEntry> methods;
  const ComponentType* base = nullptr;
  int MethodIndex(std::string_view method) const;  // -1 when unknown; searches base types too
  const MethodEntry* Method(int index) const;
  bool IsA(const ComponentType& other) const;
};

class Component {
 public:
  using BaseType = Component;
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  virtual const ComponentType& type() const = 0;
  static const ComponentType* StaticTypeOrNull() { return nullptr; }

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  // Hooks; see the lifecycle rules above.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnFirstFrame() {}
  virtual void OnFrame(float /*dt*/) {}
  virtual void OnFixedStep() {}
  virtual void OnAfterFrame(float /*dt*/) {}
  virtual void OnCollisionBegin(const Contact&) {}
  virtual void OnCollisionEnd(const Contact&) {}
  virtual void OnTriggerEnter(Collider&) {}
  // Called by SendMessage for every message, after any method of that name.
  virtual void OnMessage(std::string_view /*name*/) {}
  virtual void OnDestroy() {}

  virtual void VisitFields(FieldVisitor&) {}

  // Calls the method of that name from the type's METHODS list; false when there is none.
  bool CallMethod(std::string_view method);

  // Timers by method name, on scaled time.
  void Invoke(std::string_view method, float delaySeconds);
  void InvokeRepeating(std::string_view method, float firstDelay, float period);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;

  // Starts a task owned by this component; it runs at once until its first wait.
  void StartTask(Task&& task);
  void StopAllTasks();

 private:
  friend class SceneObject;
  friend class World;
  friend class SceneLoader;
  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool running_ = false;       // OnEnable delivered and not yet OnDisable
  bool firstFrameDone_ = false;
  int hookSlot_[3] = {-1, -1, -1};  // positions in the world's frame, fixed-step and after-frame lists
};

namespace detail {
template <class T, class Base>
uint32_t HookMask() {
  uint32_t m = 0;
  // A type overrides a hook when &T::Hook names a member of a class other than Component.
  if (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)(float)>) m |= kHookFrame;
  if (!std::is_same_v<decltype(&T::OnFixedStep), void (Component::*)()>) m |= kHookFixedStep;
  if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)(float)>) m |= kHookAfterFrame;
  if (!std::is_same_v<decltype(&T::OnFirstFrame), void (Component::*)()>) m |= kHookFirstFrame;
  if (!std::is_same_v<decltype(&T::OnCollisionBegin), void (Component::*)(const Contact&)> ||
      !std::is_same_v<decltype(&T::OnCollisionEnd), void (Component::*)(const Contact&)>)
    m |= kHookCollision;
  if (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>) m |= kHookTrigger;
  return m;
}

template <class T>
std::span<const MethodEntry> MethodsOf() {
  if constexpr (requires { T::MethodTable(); }) {
    return T::MethodTable();
  } else {
    return {};
  }
}

template <class T, class Base>
const ComponentType& MakeType(std::string_view name) {
  static const ComponentType type{
      name, HookMask<T, Base>(), []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
      MethodsOf<T>(), Base::StaticTypeOrNull()};
  return type;
}
}  // namespace detail

// Registers a component type under its class name so scene and template files can use it.
void RegisterComponentType(const ComponentType& type);
const ComponentType* FindComponentType(std::string_view name);
template <class T>
void RegisterComponent() {
  RegisterComponentType(T::StaticType());
}

template <class T>
Ref<T>::Ref(T* component) : object_(component ? &component->object() : nullptr), ptr_(component) {}

}  // namespace tv

// Declares a component type deriving directly from tv::Component.
#define TV_COMPONENT(T) TV_COMPONENT_DERIVED(T, ::tv::Component)

// Declares a component type deriving from another component type.
#define TV_COMPONENT_DERIVED(T, Base)                                                       \
 public:                                                                                    \
  using Self = T;                                                                           \
  using BaseType = Base;                                                                    \
  static const ::tv::ComponentType& StaticType() { return ::tv::detail::MakeType<T, Base>(#T); } \
  static const ::tv::ComponentType* StaticTypeOrNull() { return &StaticType(); }            \
  const ::tv::ComponentType& type() const override { return StaticType(); }                 \
                                                                                            \
 private:

#define TV_METHOD_ENTRY(m) ::tv::MethodEntry{#m, [](::tv::Component* c) { static_cast<Self*>(c)->m(); }},
// Lists the methods that timers, buttons, messages and animation events may call by name.
#define METHODS(...)                                                                 \
 public:                                                                             \
  static std::span<const ::tv::MethodEntry> MethodTable() {                          \
    static const ::tv::MethodEntry table[] = {TV_FOR_EACH(TV_METHOD_ENTRY, __VA_ARGS__)}; \
    return table;                                                                    \
  }
