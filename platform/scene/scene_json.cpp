/*
 * Turns live scene objects into JSON by visiting each component's reflected fields and converting
 * every value by its kind. The world's roots are walked depth first into one flat list, where an
 * object's place in the tree shows in its path. References are written as paths, so the output
 * never follows them and cycles between objects do no harm.
 */
#include "platform/scene/scene_json.h"

namespace tv {

using nlohmann::json;

// An empty reference becomes JSON null. The root of a template is written \"@Name\", the form in
// which scene files refer to templates.
static json ObjectName(SceneObject* o) {
  if (!o) return nullptr;
  if (o->isTemplate() && !o->parent()) return "@" + o->name;
  return o->Path();
}

json FieldToJson(const FieldRef& f) {
  switch (f.kind) {
    case FieldKind::Bool: return *static_cast<bool*>(f.ptr);
    case FieldKind::Int: return *static_cast<int*>(f.ptr);
    case FieldKind::Float: return *static_cast<float*>(f.ptr);
    case FieldKind::Double: return *static_cast<double*>(f.ptr);
    case FieldKind::String: return *static_cast<std::string*>(f.ptr);
    case FieldKind::Vec2: {
      auto* v = static_cast<Vec2*>(f.ptr);
      return json::array({v->x, v->y});
    }
    case FieldKind::Vec3: {
      auto* v = static_cast<Vec3*>(f.ptr);
      return json::array({v->x, v->y, v->z});
    }
    case FieldKind::Color: {
      auto* c = static_cast<Color*>(f.ptr);
      return json::array({c->r, c->g, c->b, c->a});
    }
    case FieldKind::Quat: {
      // Written as Euler degrees, the same form the loader reads for a rotation field.
      Vec3 e = static_cast<Quat*>(f.ptr)->ToEuler();
      return json::array({e.x, e.y, e.z});
    }
    case FieldKind::Enum: {
      int v = f.GetEnum();
      std::string_view n = f.enumInfo->NameOf(v);
      // A value outside the declared names is kept as its number, so the dump still shows it.
      if (n.empty()) return v;
      return std::string(n);
    }
    case FieldKind::Object: return ObjectName(static_cast<ObjectRef*>(f.ptr)->get());
    case FieldKind::ComponentRef: return ObjectName(f.referencedObject(f.ptr));
    case FieldKind::List: {
      json a = json::array();
      size_t n = f.list->size(f.ptr);
      // Each element gets its own FieldRef and goes through this function again, so lists of
      // references or enums need no code of their own.
      for (size_t i = 0; i < n; ++i) a.push_back(FieldToJson(f.list->element(f.ptr, i)));
      return a;
    }
  }
  return nullptr;
}

json ComponentToJson(Component& c) {
  struct ToJson : FieldVisitor {
    json out = json::object();
    void Field(std::string_view name, const FieldRef& f) override { out[std::string(name)] = FieldToJson(f); }
  } v;
  c.VisitFields(v);
  // Written just when false; a component without this key in the dump is enabled.
  if (!c.enabled()) v.out["enabled"] = false;
  return v.out;
}

static void AddObject(SceneObject* o, json& out) {
  json e;
  e["path"] = o->Path();
  e["active"] = o->activeInHierarchy();
  Vec3 p = o->transform().position();
  e["position"] = json::array({p.x, p.y, p.z});
  json comps = json::object();
  for (auto& c : o->components()) {
    std::string key(c->type().name);
    // JSON keys must differ, so repeated types are numbered from 2: three Horn components become
    // \"Horn\", \"Horn#2\" and \"Horn#3\".
    for (int n = 2; comps.contains(key); ++n) key = std::string(c->type().name) + "#" + std::to_string(n);
    comps[key] = ComponentToJson(*c);
  }
  e["components"] = std::move(comps);
  out.push_back(std::move(e));
  for (SceneObject* child : o->children()) AddObject(child, out);
}

json ObjectsToJson(const World& world) {
  json out = json::array();
  for (SceneObject* r : world.roots()) AddObject(r, out);
  return out;
}

}  // namespace tv
