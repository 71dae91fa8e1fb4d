/*
 * Holds the by-name lookup of component types and their methods, and the Component calls that hand
 * work to the World. A method name becomes an index through MethodIndex, and timers are cancelled
 * and queried by that index. Activation, timers and tasks are kept by the World, reached through
 * the owning object, so these calls need a component already attached to one.
 */
#include "platform/scene/component.h"

#include <cstdio>
#include <map>
#include <string>

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace tv {

// Indices run through the type's own methods first, then each base's. If a type lists two methods,
// its base's first is index 2. The most derived match wins, and Method() must walk the chain in
// the same order.
int ComponentType::MethodIndex(std::string_view method) const {
  int offset = 0;
  for (const ComponentType* t = this; t; t = t->base) {
    for (size_t i = 0; i < t->methods.size(); ++i)
      if (t->methods[i].name == method) return offset + static_cast<int>(i);
    offset += static_cast<int>(t->methods.size());
  }
  return -1;
}

const MethodEntry* ComponentType::Method(int index) const {
  for (const ComponentType* t = this; t && index >= 0; t = t->base) {
    if (index < static_cast<int>(t->methods.size())) return &t->methods[static_cast<size_t>(index)];
    index -= static_cast<int>(t->methods.size());
  }
  return nullptr;
}

bool ComponentType::IsA(const ComponentType& other) const {
  for (const ComponentType* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
  static std::map<std::string, const ComponentType*, std::less<>> types;
  return types;
}
}  // namespace

// Keeps the address, so the type must outlive the registry's use; registering a name again
// replaces the earlier entry.
void RegisterComponentType(const ComponentType& type) { Registry()[std::string(type.name)] = &type; }

const ComponentType* FindComponentType(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second;
}

bool Component::IsActiveAndEnabled() const { return running_; }

// On an inactive object only the flag changes, and IsActiveAndEnabled stays false. Deactivate is
// skipped unless the component is running, so OnDisable is not asked for without an OnEnable
// before it.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  World& w = object_->world();
  if (on && object_->activeInHierarchy())
    w.Activate(this);
  else if (!on && running_)
    w.Deactivate(this);
}

bool Component::CallMethod(std::string_view method) {
  int i = type().MethodIndex(method);
  if (i < 0) return false;
  type().Method(i)->call(this);
  return true;
}

void Component::Invoke(std::string_view method, float delaySeconds) {
  object_->world().AddTimer(this, method, delaySeconds, -1.f);
}

void Component::InvokeRepeating(std::string_view method, float firstDelay, float period) {
  // A period of zero would fire every frame for ever; treat it as the shortest sensible period.
  object_->world().AddTimer(this, method, firstDelay, period > 0 ? period : 1e-4f);
}

void Component::CancelInvoke(std::string_view method) {
  int i = type().MethodIndex(method);
  // An unknown name must stop here: its -1 is the value CancelInvoke() passes to cancel without
  // naming a method.
  if (i >= 0) object_->world().CancelTimers(this, i);
}

void Component::CancelInvoke() { object_->world().CancelTimers(this, -1); }

bool Component::IsInvoking(std::string_view method) const {
  int i = type().MethodIndex(method);
  return i >= 0 && object_->world().HasTimer(this, i);
}

void Component::StartTask(Task&& task) { object_->world().StartTaskFor(this, std::move(task)); }

void Component::StopAllTasks() { object_->world().StopTasksOf(object_, this); }

}  // namespace tv
