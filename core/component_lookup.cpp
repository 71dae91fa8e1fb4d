/*
 * Answers queries about a scene object's components through their reflected types: the pointer
 * FindComponentNamed returns is what ReadFieldNamed takes, once checked for null.
 */
#include "core/component_lookup.h"

#include "platform/scene/component.h"
#include "platform/scene/reflect.h"
#include "platform/scene/scene_object.h"

namespace game {

tv::Component* FindComponentNamed(const tv::SceneObject* object, std::string_view typeName) {
  if (!object) return nullptr;
  // Component order counts before closeness of type: an earlier component with a matching base
  // wins over a later one of exactly that type.
  for (const auto& c : object->components())
    for (const tv::ComponentType* t = &c->type(); t; t = t->base)
      if (t->name == typeName) return c.get();
  return nullptr;
}

bool ReadFieldNamed(tv::Component& component, std::string_view fieldName, tv::FieldRef* out) {
  struct Finder : tv::FieldVisitor {
    std::string_view want;
    tv::FieldRef* found;
    bool ok = false;
    void Field(std::string_view name, const tv::FieldRef& f) override {
      // Field cannot end the visit, so ok keeps the first match if a name repeats; without a match
      // *out stays untouched.
      if (!ok && name == want) {
        *found = f;
        ok = true;
      }
    }
  } finder;
  finder.want = fieldName;
  finder.found = out;
  component.VisitFields(finder);
  return finder.ok;
}

bool HasMethod(const tv::SceneObject* object, std::string_view method) {
  if (!object) return false;
  for (const auto& c : object->components())
    if (c->type().MethodIndex(method) >= 0) return true;
  return false;
}

}  // namespace game
