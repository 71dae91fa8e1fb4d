#pragma once
// Reflection of component fields: declared once, used by scene loading, cloning and dumps.
//
//   class Lamp : public tv::Component {
//     TV_COMPONENT(Lamp)
//    public:
//     float brightness = 1;
//     tv::Color tint;
//     std::vector<tv::ObjectRef> bulbs;
//     FIELDS(brightness, tint, bulbs)
//   };
//
// Supported field types: bool, int, float, double, std::string, Vec2, Vec3, Color, Quat, enums declared
// with TV_ENUM, ObjectRef, Ref<T>, and std::vector of any of these.
// Does not: reflect private state, nested structs or maps; a field of another type fails to compile.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/scene/foreach_macro.h"
#include "platform/scene/handle.h"
#include "platform/scene/math.h"

namespace tv {

class SceneObject;

enum class FieldKind : uint8_t {
  Bool, Int, Float, Double, String, Vec2, Vec3, Color, Quat, Enum, Object, ComponentRef, List
};

// Enumeration names for files and dumps; values are the positions in `names` unless `values` is given.
struct EnumInfo {
  const char* typeName;
  std::vector<std::string_view> names;
  std::vector<int> values;  // empty: 0, 1, 2, ...
  int ValueAt(size_t i) const { return values.empty() ? static_cast<int>(i) : values[i]; }
  // Name of a value, or empty when the value has none.
  std::string_view NameOf(int value) const;
  // Parses a name; false when unknown.
  bool Parse(std::string_view name, int& value) const;
};

struct FieldRef;

// Type-erased operations on a std::vector field.
struct ListOps {
  size_t (*size)(const void* list);
  void (*resize)(void* list, size_t n);
  FieldRef (*element)(void* list, size_t i);
};

// A typed pointer to one field of one component.
struct FieldRef {
  FieldKind kind{};
  void* ptr = nullptr;
  const EnumInfo* enumInfo = nullptr;  // Enum
  size_t enumSize = 0;                 // Enum: sizeof the enum
  const ListOps* list = nullptr;       // List
  // ComponentRef: binds the reference to the matching component of an object (null clears it).
  void (*bindComponent)(void* ref, SceneObject* object) = nullptr;
  // ComponentRef: the object the reference points at, or null.
  SceneObject* (*referencedObject)(const void* ref) = nullptr;

  int GetEnum() const;
  void SetEnum(int v) const;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;
  virtual void Field(std::string_view name, const FieldRef& field) = 0;
};

// --- building FieldRefs from typed fields --------------------------------------------------------

template <class E>
struct EnumTraits {
  static constexpr bool declared = false;
};

inline FieldRef MakeFieldRef(bool& v) { return {FieldKind::Bool, &v}; }
inline FieldRef MakeFieldRef(int& v) { return {FieldKind::Int, &v}; }
inline FieldRef MakeFieldRef(float& v) { return {FieldKind::Float, &v}; }
inline FieldRef MakeFieldRef(double& v) { return {FieldKind::Double, &v}; }
inline FieldRef MakeFieldRef(std::string& v) { return {FieldKind::String, &v}; }
inline FieldRef MakeFieldRef(Vec2& v) { return {FieldKind::Vec2, &v}; }
inline FieldRef MakeFieldRef(Vec3& v) { return {FieldKind::Vec3, &v}; }
inline FieldRef MakeFieldRef(Color& v) { return {FieldKind::Color, &v}; }
inline FieldRef MakeFieldRef(Quat& v) { return {FieldKind::Quat, &v}; }
inline FieldRef MakeFieldRef(ObjectRef& v) { return {FieldKind::Object, &v}; }

template <class E>
  requires std::is_enum_v<E>
FieldRef MakeFieldRef(E& v) {
  static_assert(EnumTraits<E>::declared, "declare the enum's names with TV_ENUM");
  FieldRef f{FieldKind::Enum, &v};
  f.enumInfo = &EnumTraits<E>::Info();
  f.enumSize = sizeof(E);
  return f;
}

template <class T>
FieldRef MakeFieldRef(Ref<T>& v) {
  FieldRef f{FieldKind::ComponentRef, &v};
  f.bindComponent = [](void* ref, SceneObject* object) { static_cast<Ref<T>*>(ref)->BindFrom(object); };
  f.referencedObject = [](const void* ref) { return static_cast<const Ref<T>*>(ref)->object(); };
  return f;
}

template <class T>
struct VectorListOps {
  static const ListOps& Get() {
    static const ListOps ops{
        [](const void* l) { return static_cast<const std::vector<T>*>(l)->size(); },
        [](void* l, size_t n) { static_cast<std::vector<T>*>(l)->resize(n); },
        [](void* l, size_t i) { return MakeFieldRef((*static_cast<std::vector<T>*>(l))[i]); }};
    return ops;
  }
};

template <class T>
FieldRef MakeFieldRef(std::vector<T>& v) {
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> cannot be reflected; use std::vector<int>");
  FieldRef f{FieldKind::List, &v};
  f.list = &VectorListOps<T>::Get();
  return f;
}

}  // namespace tv

// Declares the names of an enumeration whose values run 0, 1, 2, ... in the order given.
// Use at namespace scope, outside any namespace: TV_ENUM(game::StatusGame, menu, start, play)
#define TV_ENUM_NAME_STR(x) #x,
#define TV_ENUM(Type, ...)                                                             \
  template <>                                                                          \
  struct tv::EnumTraits<Type> {                                                        \
    static constexpr bool declared = true;                                             \
    static const ::tv::EnumInfo& Info() {                                              \
      static const ::tv::EnumInfo info{#Type, {TV_FOR_EACH(TV_ENUM_NAME_STR, __VA_ARGS__)}, {}}; \
      return info;                                                                     \
    }                                                                                  \
  };

#define TV_FIELD_VISIT(x) visitor.Field(#x, ::tv::MakeFieldRef(x));
// Lists the component's reflected fields; place it in the class body, after the fields.
#define FIELDS(...)                                            \
 public:                                                       \
  void VisitFields(::tv::FieldVisitor& visitor) override {     \
    BaseType::VisitFields(visitor);                            \
    TV_FOR_EACH(TV_FIELD_VISIT, __VA_ARGS__)                   \
  }
