// Instantiate: deep clone of an object tree through the components' reflected fields.
#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/scene/world.h"

namespace tv {
namespace {

// Flattens a component's fields into a list in visiting order. Names are dropped because two
// components of one type are matched by position. Each ref points into its component, so the list
// must not outlive it.
struct Collect : FieldVisitor {
  std::vector<FieldRef> fields;
  void Field(std::string_view, const FieldRef& f) override { fields.push_back(f); }
};

using Remap = std::unordered_map<const SceneObject*, SceneObject*>;

// A reference inside the cloned tree moves to the matching clone; one that points outside, or
// nowhere, is kept as it is.
SceneObject* Mapped(const Remap& map, SceneObject* o) {
  auto it = map.find(o);
  return it == map.end() ? o : it->second;
}

// The source's kind picks the casts for both sides, so dst must be a field of the same kind.
void CopyField(const FieldRef& src, const FieldRef& dst, const Remap& map) {
  switch (src.kind) {
    case FieldKind::Bool: *static_cast<bool*>(dst.ptr) = *static_cast<bool*>(src.ptr); break;
    case FieldKind::Int: *static_cast<int*>(dst.ptr) = *static_cast<int*>(src.ptr); break;
    case FieldKind::Float: *static_cast<float*>(dst.ptr) = *static_cast<float*>(src.ptr); break;
    case FieldKind::Double: *static_cast<double*>(dst.ptr) = *static_cast<double*>(src.ptr); break;
    case FieldKind::String:
      *static_cast<std::string*>(dst.ptr) = *static_cast<std::string*>(src.ptr);
      break;
    case FieldKind::Vec2: *static_cast<Vec2*>(dst.ptr) = *static_cast<Vec2*>(src.ptr); break;
    case FieldKind::Vec3: *static_cast<Vec3*>(dst.ptr) = *static_cast<Vec3*>(src.ptr); break;
    case FieldKind::Color: *static_cast<Color*>(dst.ptr) = *static_cast<Color*>(src.ptr); break;
    case FieldKind::Quat: *static_cast<Quat*>(dst.ptr) = *static_cast<Quat*>(src.ptr); break;
    // The enum's own type is not known here, so the value goes through the refs' accessors instead
    // of a cast.
    case FieldKind::Enum: dst.SetEnum(src.GetEnum()); break;
    case FieldKind::Object: {
      SceneObject* o = static_cast<ObjectRef*>(src.ptr)->get();
      *static_cast<ObjectRef*>(dst.ptr) = ObjectRef(Mapped(map, o));
      break;
    }
    // Carried over by its owning object: the object is mapped first, then the copy binds to the
    // component there.
    case FieldKind::ComponentRef: {
      SceneObject* o = src.referencedObject(src.ptr);
      dst.bindComponent(dst.ptr, o ? Mapped(map, o) : nullptr);
      break;
    }
    case FieldKind::List: {
      size_t n = src.list->size(src.ptr);
      // Sized before the loop, so each element of the copy exists when its ref is taken. The
      // recursion remaps references held in lists too.
      dst.list->resize(dst.ptr, n);
      for (size_t i = 0; i < n; ++i) CopyField(src.list->element(src.ptr, i), dst.list->element(dst.ptr, i), map);
      break;
    }
  }
}

}  // namespace

SceneObject* World::Instantiate(std::string_view templateName, SceneObject* parent) {
  SceneObject* t = Template(templateName);
  return t ? Instantiate(t, parent) : nullptr;
}

SceneObject* World::Instantiate(const SceneObject* original, SceneObject* parent) {
  SceneObject* root = CloneDetached(original);
  if (!root) return nullptr;
  if (parent) {
    root->SetParent(parent);
  } else {
    // The scene is set before the object is attached as a root; a child takes the other path and
    // goes through SetParent instead.
    root->scene_ = activeScene_;
    AttachRoot(root);
    root->UpdateActiveInHierarchy(true);
  }
  return root;
}

SceneObject* World::CloneDetached(const SceneObject* original) {
  if (!original || original->destroyed_) return nullptr;
  Remap map;
  // Pairs in build order, parents before children; the map alone would give no fixed order.
  std::vector<std::pair<const SceneObject*, SceneObject*>> order;
  // Build the tree detached, so no hook runs before every field is in place.
  auto build = [&](auto&& self, const SceneObject* src, SceneObject* dstParent) -> SceneObject* {
    SceneObject* o = NewObject(src->name);
    o->tag = src->tag;
    o->layer_ = src->layer_;
    o->activeSelf_ = src->activeSelf_;
    o->transform_.localPosition_ = src->transform_.localPosition_;
    o->transform_.localRotation_ = src->transform_.localRotation_;
    o->transform_.localScale_ = src->transform_.localScale_;
    if (dstParent) {
      o->parent_ = dstParent;
      dstParent->children_.push_back(o);
    }
    map[src] = o;
    order.emplace_back(src, o);
    // Components are created in the source's order, which lets the second pass pair them by index.
    for (auto& c : src->components_) {
      o->components_.push_back(c->type().create());
      Component* nc = o->components_.back().get();
      nc->object_ = o;
      nc->enabled_ = c->enabled_;
    }
    for (SceneObject* child : src->children_) self(self, child, o);
    return o;
  };
  // Fields wait until the whole tree exists: a first child may refer to its later sibling, which
  // has no clone to map to before then.
  SceneObject* root = build(build, original, nullptr);
  for (auto& [src, dst] : order)
    for (size_t i = 0; i < src->components_.size(); ++i) {
      Collect a, b;
      src->components_[i]->VisitFields(a);
      dst->components_[i]->VisitFields(b);
      for (size_t k = 0; k < a.fields.size() && k < b.fields.size(); ++k) CopyField(a.fields[k], b.fields[k], map);
    }
  // A clone of a persistent object persists too, but one made from a template does not, even if
  // the template is marked persistent.
  root->persistent = original->persistent && !original->template_;
  return root;
}

}  // namespace tv
