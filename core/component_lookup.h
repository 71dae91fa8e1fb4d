#pragma once
// Components of other folders, reached by type name and reflected field, for callers that must not
// include the other folder's headers. Empty results while the named type is not built yet.
//
//   if (tv::Component* plate = game::FindComponentNamed(object, "BonusRoadDown")) {
//     tv::FieldRef f;
//     if (game::ReadFieldNamed(*plate, "startRunTrap", &f) && f.kind == tv::FieldKind::Bool) ...
//   }
//
// Does not: convert values (the caller checks the field's kind), or search children.

#include <string_view>

namespace tv {
class Component;
class SceneObject;
struct FieldRef;
}  // namespace tv

namespace game {

// The object's first component whose type, or a base of it, has that name; null when none.
tv::Component* FindComponentNamed(const tv::SceneObject* object, std::string_view typeName);
bool ReadFieldNamed(tv::Component& component, std::string_view fieldName, tv::FieldRef* out);
// True when some component of the object answers `method` (so a message will reach a handler).
bool HasMethod(const tv::SceneObject* object, std::string_view method);

}  // namespace game
