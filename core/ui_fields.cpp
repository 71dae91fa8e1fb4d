/*
 * Reads and writes fields of an object's components through their reflection, picked by type name,
 * field name and kind. Each public function has Find fill a field reference and then casts its
 * untyped pointer to the C++ type that goes with the kind it asked for. Nothing is remembered
 * between calls, so each call walks the components again.
 */
#include "core/ui_fields.h"

#include <string>

#include "platform/scene/scene_object.h"

namespace game {
namespace {

// Finds the named field of the first component of the named type (or a type
// derived from it) on the object.
class FieldFinder : public tv::FieldVisitor {
 public:
  explicit FieldFinder(std::string_view name) : name_(name) {}
  void Field(std::string_view name, const tv::FieldRef& field) override {
    // The first field of that name wins; a later one with the same name cannot replace it.
    if (!found && name == name_) {
      found = true;
      ref = field;
    }
  }
  bool found = false;
  tv::FieldRef ref;

 private:
  // Only a view: the caller's characters must outlive the finder, which Find uses within one call.
  std::string_view name_;
};

// Climbs from the component's own type through its bases, so asking for a base type also matches a
// derived widget.
bool IsOfType(const tv::ComponentType* t, std::string_view type) {
  for (; t; t = t->base)
    if (t->name == type) return true;
  return false;
}

bool Find(tv::SceneObject* object, std::string_view type, std::string_view field, tv::FieldKind kind,
          tv::FieldRef& out) {
  if (!object) return false;
  for (const auto& c : object->components()) {
    if (!IsOfType(&c->type(), type)) continue;
    FieldFinder finder(field);
    c->VisitFields(finder);
    // The callers cast the pointer unchecked, so the kind must match here: a Color field asked for
    // as Float answers false.
    if (finder.found && finder.ref.kind == kind) {
      out = finder.ref;
      return true;
    }
    return false;
  }
  return false;
}

}  // namespace

bool SetUiFloat(tv::SceneObject* object, std::string_view type, std::string_view field, float value) {
  tv::FieldRef f;
  if (!Find(object, type, field, tv::FieldKind::Float, f)) return false;
  *static_cast<float*>(f.ptr) = value;
  return true;
}

// On false, `value` keeps what the caller put there, so it can hold a default.
bool GetUiFloat(tv::SceneObject* object, std::string_view type, std::string_view field, float& value) {
  tv::FieldRef f;
  if (!Find(object, type, field, tv::FieldKind::Float, f)) return false;
  value = *static_cast<float*>(f.ptr);
  return true;
}

bool SetUiColor(tv::SceneObject* object, std::string_view type, std::string_view field, tv::Color value) {
  tv::FieldRef f;
  if (!Find(object, type, field, tv::FieldKind::Color, f)) return false;
  *static_cast<tv::Color*>(f.ptr) = value;
  return true;
}

bool SetUiText(tv::SceneObject* object, std::string_view type, std::string_view field, std::string_view value) {
  tv::FieldRef f;
  if (!Find(object, type, field, tv::FieldKind::String, f)) return false;
  static_cast<std::string*>(f.ptr)->assign(value);  // reuses the text's buffer
  return true;
}

bool GetUiText(tv::SceneObject* object, std::string_view type, std::string_view field, std::string& value) {
  tv::FieldRef f;
  if (!Find(object, type, field, tv::FieldKind::String, f)) return false;
  value = *static_cast<std::string*>(f.ptr);
  return true;
}

}  // namespace game
