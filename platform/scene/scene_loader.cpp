// Scene and template files: JSON object trees with components and their reflected fields.
//
// An object entry:
//   {"name": "Car", "tag": "", "layer": "QRX-Barrier", "active": true, "persistent": false,
//    "template": "Van",                       // start from a clone of content/templates/Van.json
//    "position": [0, 0, 10], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Horn", "volume": 0.5, "driver": "Cab/Driver"}],
//    "children": [ ...entries... ]}
// A scene file is {"objects": [entries]}; a template file is one entry. References name an object by
// path: in a scene from the scene's roots ("Root/Child", or "Scene/Root/Child" for another scene),
// in a template from the template's root ("." is the root itself); "@Name" names a template.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/scene/color_text.h"
#include "platform/scene/text_file.h"
#include "platform/scene/verbose.h"
#include "platform/scene/world.h"

namespace tv {

using nlohmann::json;

// Carries out one load of one file. Parse reads the text, Build makes detached objects and queues
// their references, ResolveRefs binds these once all objects exist, and DiscardBuilt gives
// everything back after a failure. The World methods below drive these steps in that order and
// publish the result after the last one succeeds. Templates that Build pulls in are loaded by
// loaders of their own and stay cached even if this load fails.
class SceneLoader {
 public:
  SceneLoader(World& world, std::string file, bool asTemplate)
      : world_(world), file_(std::move(file)), asTemplate_(asTemplate) {}

  // A reference read from the file but not yet bound. The field holds a raw pointer into a
  // component, or into the storage of a list inside it, so that storage must stay put until
  // ResolveRefs has run.
  struct PendingRef {
    FieldRef field;
    std::string path;
    std::string where;
    SceneObject* root;  // template root, or null in a scene
  };

  // Keeps the first error and ignores later ones, so the innermost cause survives while callers
  // unwind. It returns false so that a caller can fail and report in one statement.
  bool Fail(const std::string& where, const std::string& what) {
    if (error_.empty()) error_ = file_ + ": " + (where.empty() ? "/" : where) + ": " + what;
    return false;
  }

  // Accepts between minN and n numbers, or exactly n when minN is 0. Values are written as they
  // are read, so a failure can leave out partly changed. Callers pass the address of a vector's x
  // and count on its floats lying side by side.
  static bool ReadVec(const json& j, float* out, size_t n, size_t minN = 0) {
    if (!j.is_array() || j.size() > n || j.size() < (minN ? minN : n)) return false;
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) return false;
      out[i] = j[i].get<float>();
      // Checked after the conversion because a number such as 1e300 is finite as a double but not
      // as a float.
      if (!std::isfinite(out[i])) return false;
    }
    return true;
  }

  static bool ReadColor(const json& j, Color& c) {
    if (j.is_string()) return ParseColorText(j.get_ref<const std::string&>(), c);
    // Starts at 1 so that a list of three channels gets full alpha. Reading into a local array
    // leaves c unchanged when the list is bad.
    float f[4] = {1, 1, 1, 1};
    if (!ReadVec(j, f, 4, 3)) return false;
    c = {f[0], f[1], f[2], f[3]};
    return true;
  }

  // Checks one JSON value against the field's kind and stores it. Lists call this again for each
  // element, adding the position to the location, so a fault reads like
  // \"/objects/0/components/0/many/1\". References are queued, not stored, because their target
  // may not be built yet.
  bool SetField(const FieldRef& f, const json& j, const std::string& where, SceneObject* root) {
    switch (f.kind) {
      case FieldKind::Bool:
        if (!j.is_boolean()) return Fail(where, "expected true or false");
        *static_cast<bool*>(f.ptr) = j.get<bool>();
        return true;
      case FieldKind::Int:
        if (!j.is_number_integer()) return Fail(where, "expected an integer");
        // Compared at 64 bits, since get<int>() narrows without complaint: 2147483648 is refused
        // here and not stored as a negative number.
        if (j.get<int64_t>() < INT32_MIN || j.get<int64_t>() > INT32_MAX) return Fail(where, "integer out of range");
        *static_cast<int*>(f.ptr) = j.get<int>();
        return true;
      case FieldKind::Float:
      case FieldKind::Double: {
        if (!j.is_number()) return Fail(where, "expected a number");
        double v = j.get<double>();
        if (!std::isfinite(v)) return Fail(where, "expected a finite number");
        if (f.kind == FieldKind::Float)
          *static_cast<float*>(f.ptr) = static_cast<float>(v);
        else
          *static_cast<double*>(f.ptr) = v;
        return true;
      }
      case FieldKind::String:
        if (!j.is_string()) return Fail(where, "expected a string");
        *static_cast<std::string*>(f.ptr) = j.get<std::string>();
        return true;
      case FieldKind::Vec2:
        if (!ReadVec(j, &static_cast<Vec2*>(f.ptr)->x, 2)) return Fail(where, "expected [x, y]");
        return true;
      case FieldKind::Vec3:
        if (!ReadVec(j, &static_cast<Vec3*>(f.ptr)->x, 3)) return Fail(where, "expected [x, y, z]");
        return true;
      case FieldKind::Color:
        if (!ReadColor(j, *static_cast<Color*>(f.ptr)))
          return Fail(where, "expected [r, g, b(, a)], \"#rrggbb\" or a palette name");
        return true;
      case FieldKind::Quat: {
        Vec3 e;
        if (!ReadVec(j, &e.x, 3)) return Fail(where, "expected Euler angles [x, y, z] in degrees");
        *static_cast<Quat*>(f.ptr) = Quat::Euler(e);
        return true;
      }
      case FieldKind::Enum: {
        int v = 0;
        if (j.is_string()) {
          if (!f.enumInfo->Parse(j.get<std::string>(), v))
            return Fail(where, "unknown " + std::string(f.enumInfo->typeName) + " '" + j.get<std::string>() + "'");
        } else if (j.is_number_integer()) {
          v = j.get<int>();
          // A number is accepted when it belongs to a declared name, which keeps values unknown to
          // the enum out of the field.
          if (f.enumInfo->NameOf(v).empty()) return Fail(where, "no " + std::string(f.enumInfo->typeName) + " has that value");
        } else {
          return Fail(where, "expected a name of " + std::string(f.enumInfo->typeName));
        }
        f.SetEnum(v);
        return true;
      }
      case FieldKind::Object:
      case FieldKind::ComponentRef:
        if (j.is_null()) return true;
        if (!j.is_string()) return Fail(where, "expected an object path");
        refs_.push_back({f, j.get<std::string>(), where, root});
        return true;
      case FieldKind::List: {
        if (!j.is_array()) return Fail(where, "expected a list");
        // The list gets its final size before any element is visited, because queued references
        // keep pointers to the elements and a later resize could move them.
        f.list->resize(f.ptr, j.size());
        for (size_t i = 0; i < j.size(); ++i)
          if (!SetField(f.list->element(f.ptr, i), j[i], where + "/" + std::to_string(i), root)) return false;
        return true;
      }
    }
    return Fail(where, "field of unsupported kind");
  }

  // Gathers the component's fields by name, then walks the JSON keys. Fields the file leaves out
  // keep their value, be it the class default or what a template clone brought, and a key without
  // a field is an error, which catches misspellings.
  bool ApplyComponent(Component* c, const json& j, const std::string& where, SceneObject* root) {
    struct Lookup : FieldVisitor {
      std::vector<std::pair<std::string_view, FieldRef>> fields;
      void Field(std::string_view name, const FieldRef& f) override { fields.emplace_back(name, f); }
    } lookup;
    c->VisitFields(lookup);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "type") continue;
      if (it.key() == "enabled") {
        if (!it->is_boolean()) return Fail(where + "/enabled", "expected true or false");
        c->enabled_ = it->get<bool>();
        continue;
      }
      const FieldRef* f = nullptr;
      // The search runs on after a match, so the last field of that name wins. FIELDS visits the
      // base class first, hence a derived class's field hides a base field with the same name.
      for (auto& [n, ref] : lookup.fields)
        if (n == it.key()) f = &ref;
      if (!f) return Fail(where + "/" + it.key(), "unknown field of " + std::string(c->type().name));
      if (!SetField(*f, *it, where + "/" + it.key(), root)) return false;
    }
    return true;
  }

  // Builds one entry (and its children) detached from the world.
  SceneObject* Build(const json& j, const std::string& where, SceneObject* parent, SceneObject* root) {
    // Fail returns bool, so the comma expression reports the error and then yields the null
    // pointer this function needs.
    if (!j.is_object()) return Fail(where, "expected an object entry"), nullptr;
    SceneObject* o = nullptr;
    if (j.contains("template")) {
      const json& t = j["template"];
      if (!t.is_string()) return Fail(where + "/template", "expected a template name"), nullptr;
      std::string err;
      // This can read another file and, through its own template entries, further ones. The inner
      // error already names its file and is appended to this location, so the message shows the
      // whole chain.
      SceneObject* proto = world_.Template(t.get<std::string>(), &err);
      if (!proto) return Fail(where + "/template", err), nullptr;
      // The entry's keys are applied to a copy; the cached template is shared by all later users
      // and must not change.
      o = world_.CloneDetached(proto);
    } else {
      o = world_.NewObject("Object");
    }
    // Recorded before anything can fail below, so DiscardBuilt finds this object even when its
    // entry turns out to be faulty.
    built_.push_back(o);
    if (parent) {
      o->parent_ = parent;
      parent->children_.push_back(o);
    }
    // The outermost entry acts as root for everything beneath it. Template references are resolved
    // from there.
    if (!root) root = o;
    o->template_ = asTemplate_;
    // nlohmann's default object type iterates keys in sorted order, not file order, so with
    // several faults in one entry the first one reported follows the alphabet. Keys that are
    // absent leave a template clone's values as they are.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& k = it.key();
      const std::string at = where + "/" + k;
      const json& v = *it;
      if (k == "template" || k == "components" || k == "children") continue;
      if (k == "name") {
        if (!v.is_string() || v.get<std::string>().empty()) return Fail(at, "expected a non-empty name"), nullptr;
        o->name = v.get<std::string>();
        // Paths are split at '/', so such a name could not be reached by a reference.
        if (o->name.find('/') != std::string::npos) return Fail(at, "a name cannot contain '/'"), nullptr;
      } else if (k == "tag") {
        if (!v.is_string()) return Fail(at, "expected a string"), nullptr;
        o->tag = v.get<std::string>();
      } else if (k == "layer") {
        if (!v.is_string() || World::LayerIndex(v.get<std::string>()) < 0) return Fail(at, "expected a layer name"), nullptr;
        o->layer_ = World::LayerIndex(v.get<std::string>());
      } else if (k == "active") {
        if (!v.is_boolean()) return Fail(at, "expected true or false"), nullptr;
        o->activeSelf_ = v.get<bool>();
      } else if (k == "persistent") {
        if (!v.is_boolean()) return Fail(at, "expected true or false"), nullptr;
        o->persistent = v.get<bool>();
      } else if (k == "position") {
        if (!ReadVec(v, &o->transform_.localPosition_.x, 3)) return Fail(at, "expected [x, y, z]"), nullptr;
      } else if (k == "rotation") {
        Vec3 e;
        if (!ReadVec(v, &e.x, 3)) return Fail(at, "expected Euler angles [x, y, z] in degrees"), nullptr;
        o->transform_.localRotation_ = Quat::Euler(e);
      } else if (k == "scale") {
        Vec3& s = o->transform_.localScale_;
        // A single number scales evenly: 2 gives {2, 2, 2}.
        if (v.is_number()) {
          float u = v.get<float>();
          s = {u, u, u};
        } else if (!ReadVec(v, &s.x, 3)) {
          return Fail(at, "expected [x, y, z] or a number"), nullptr;
        }
      } else if (!k.empty() && k[0] == '_') {
        // "_comment" and friends are notes for people.
      } else {
        return Fail(at, "unknown key"), nullptr;
      }
    }
    // The keys above write position, rotation and scale straight into the transform's members, so
    // the change is announced here, once for all of them.
    o->transform_.MarkChanged();
    if (j.contains("components")) {
      const json& cs = j["components"];
      if (!cs.is_array()) return Fail(where + "/components", "expected a list"), nullptr;
      for (size_t i = 0; i < cs.size(); ++i) {
        std::string at = where + "/components/" + std::to_string(i);
        const json& cj = cs[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
          return Fail(at, "expected {\"type\": NAME, ...}"), nullptr;
        const ComponentType* type = FindComponentType(cj["type"].get<std::string>());
        if (!type) return Fail(at + "/type", "unknown component type '" + cj["type"].get<std::string>() + "'"), nullptr;
        // An entry whose type the object already has, for instance from a template, adjusts that
        // component. The exact type is compared because the lookup may return a component of
        // another type, in which case a new one is added.
        Component* c = o->GetComponent(*type);
        if (!c || &c->type() != type) {
          o->components_.push_back(type->create());
          c = o->components_.back().get();
          c->object_ = o;
        }
        // The root is passed on for templates alone; null marks a reference that is looked up from
        // the scene's roots.
        if (!ApplyComponent(c, cj, at, asTemplate_ ? root : nullptr)) return nullptr;
      }
    }
    if (j.contains("children")) {
      const json& ch = j["children"];
      if (!ch.is_array()) return Fail(where + "/children", "expected a list"), nullptr;
      // Child entries are added after any children the clone brought along. They do not alter
      // those, even under the same name.
      for (size_t i = 0; i < ch.size(); ++i)
        if (!Build(ch[i], where + "/children/" + std::to_string(i), o, root)) return nullptr;
    }
    return o;
  }

  // Tries the forms of a path in a fixed order: \"@Name\" for a template, then the template's own
  // tree, then the roots of the scene being loaded, then the world. The new roots are not attached
  // to the world at this point, so they must be searched here, and they take precedence over
  // objects already there.
  SceneObject* ResolvePath(const PendingRef& r, const std::vector<SceneObject*>& sceneRoots) {
    const std::string& p = r.path;
    if (!p.empty() && p[0] == '@') {
      std::string err;
      // The reason is collected but dropped: passing a string keeps Template from printing, and
      // the caller reports the path that was not found.
      return world_.Template(p.substr(1), &err);
    }
    if (r.root) return (p.empty() || p == ".") ? r.root : r.root->Find(p);
    // \"Props/Box\" splits into \"Props\" and \"Box\"; \"Hero\" has no slash and leaves the rest
    // empty.
    size_t slash = p.find('/');
    std::string_view first = std::string_view(p).substr(0, slash);
    std::string_view rest = slash == std::string::npos ? std::string_view{} : std::string_view(p).substr(slash + 1);
    // Roots may share a name, so a root that lacks the rest of the path does not end the search.
    for (SceneObject* root : sceneRoots)
      if (root->name == first)
        if (SceneObject* hit = root->Find(rest)) return hit;
    // Reaches objects outside this file, such as a persistent root from an earlier scene by
    // \"One/Keeper\".
    return world_.Find(p);
  }

  // Must run after the last Build call, when forward references and cycles within the file have
  // their targets. It stops at the first reference that cannot be bound.
  bool ResolveRefs(const std::vector<SceneObject*>& sceneRoots) {
    for (auto& r : refs_) {
      SceneObject* target = ResolvePath(r, sceneRoots);
      if (!target) return Fail(r.where, "no object at '" + r.path + "'");
      if (r.field.kind == FieldKind::Object) {
        *static_cast<ObjectRef*>(r.field.ptr) = ObjectRef(target);
      } else {
        r.field.bindComponent(r.field.ptr, target);
        // Binding reports nothing itself, so the reference is read back: still empty means the
        // target lacks a component of the wanted type.
        if (!r.field.referencedObject(r.field.ptr)) return Fail(r.where, "'" + r.path + "' has no such component");
      }
    }
    return true;
  }

  // Used in place of a normal destroy for a load that failed. The flags are cleared on all
  // recorded objects before the first tree is destroyed, and objects with a parent are left to the
  // tree they belong to.
  void DiscardBuilt() {
    // Nothing ran on these objects yet: free them quietly.
    for (SceneObject* o : built_) {
      if (o->destroyed_) continue;
      o->activeInHierarchy_ = false;
      for (auto& c : o->components_) c->created_ = false;
    }
    for (SceneObject* o : built_)
      if (!o->parent_ && !o->destroyed_) world_.DestroyTree(o);
  }

  // Turns the JSON library's exceptions into the loader's own errors. parse_error derives from
  // json::exception, so its handler has to come first or the byte position would be lost.
  bool Parse(std::string_view text, json& out) {
    try {
      out = json::parse(text.begin(), text.end());
      return true;
    } catch (const json::parse_error& e) {
      return Fail("byte " + std::to_string(e.byte), "malformed JSON");
    } catch (const json::exception&) {
      return Fail("", "malformed JSON (a number out of range)");  // e.g. 1e999
    }
  }

  World& world_;
  std::string file_;
  bool asTemplate_;
  std::string error_;
  std::vector<PendingRef> refs_;
  // One pointer for each object Build made, parents before their children. Descendants that came
  // with a clone are not listed.
  std::vector<SceneObject*> built_;
};

namespace {
// Names of the templates being built right now, outermost first. Each nested template has its own
// loader, so this list has to live outside them to reveal a cycle.
std::vector<std::string>& TemplateLoadStack() {
  static std::vector<std::string> stack;
  return stack;
}
}  // namespace

// Returns the shared instance, loading it on first use. Failures are not cached, so a later call
// reads the file again.
SceneObject* World::Template(std::string_view name, std::string* error) {
  for (auto& [n, o] : templateByName_)
    if (n == name) return o;
  std::string file = contentDir_ + "/templates/" + std::string(name) + ".json";
  auto& stack = TemplateLoadStack();
  // If A includes B and B includes A, the list holds A and B when A is asked for again, and the
  // load ends here instead of recursing without end.
  for (auto& s : stack)
    if (s == name) {
      if (error) *error = file + ": template includes itself";
      return nullptr;
    }
  SceneLoader loader(*this, file, true);
  std::string text;
  nlohmann::json j;
  SceneObject* root = nullptr;
  if (!ReadTextFile(file, text)) {
    loader.Fail("", "cannot read the template file");
  } else if (loader.Parse(text, j)) {
    stack.emplace_back(name);
    root = loader.Build(j, "", nullptr, nullptr);
    stack.pop_back();
    // No scene roots are needed, since each reference queued in a template carries that template's
    // root.
    if (root && !loader.ResolveRefs({})) root = nullptr;
  }
  if (!root) {
    loader.DiscardBuilt();
    lastError_ = loader.error_;
    // A caller that does not take the reason counted on the template: say why it is missing.
    if (error) *error = loader.error_;
    else std::fprintf(stderr, "scene: %s\n", loader.error_.c_str());
    return nullptr;
  }
  // Every node of a template is a template, including clones of other templates inside it.
  std::vector<SceneObject*> todo{root};
  // Build marks the nodes it makes itself, but a clone's descendants never pass through it, so the
  // finished tree is walked once more.
  while (!todo.empty()) {
    SceneObject* o = todo.back();
    todo.pop_back();
    o->template_ = true;
    for (SceneObject* c : o->children_) todo.push_back(c);
  }
  // Entered last, after references are bound, so lookups by name cannot return a half-built
  // template.
  templateByName_.emplace_back(std::string(name), root);
  return root;
}

// The new scene is built and bound in full before the old one is touched. Any error up to that
// point discards the new objects and leaves the world's roots and active scene as they were.
bool World::LoadSceneFromText(std::string_view sceneName, std::string_view text, std::string* error,
                              std::string_view fileLabel) {
  SceneLoader loader(*this, std::string(fileLabel), false);
  nlohmann::json j;
  std::vector<SceneObject*> newRoots;
  bool ok = loader.Parse(text, j);
  if (ok && (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()))
    ok = loader.Fail("", "expected {\"objects\": [...]}");
  // Other top-level keys are refused unless they begin with an underscore, which marks notes as it
  // does in object entries.
  if (ok)
    for (auto it = j.begin(); it != j.end() && ok; ++it)
      if (it.key() != "objects" && (it.key().empty() || it.key()[0] != '_')) ok = loader.Fail("/" + it.key(), "unknown key");
  if (ok) {
    const auto& objs = j["objects"];
    for (size_t i = 0; i < objs.size() && ok; ++i) {
      SceneObject* r = loader.Build(objs[i], "/objects/" + std::to_string(i), nullptr, nullptr);
      if (r) {
        r->scene_ = std::string(sceneName);
        newRoots.push_back(r);
      } else {
        ok = false;
      }
    }
  }
  if (ok) ok = loader.ResolveRefs(newRoots);
  if (!ok) {
    loader.DiscardBuilt();
    lastError_ = loader.error_;
    if (error) *error = loader.error_;
    return false;
  }
  // Replace the old scene: everything that does not survive scene loads goes first.
  std::vector<SceneObject*> old;
  // The roots to remove are collected first, so roots_ is not being iterated while DestroyNow
  // works on the world.
  for (SceneObject* r : roots_)
    if (!r->persistent) old.push_back(r);
  for (SceneObject* r : old) DestroyNow(r);
  activeScene_ = std::string(sceneName);
  // All new roots are attached before the first one is activated, so activation sees the complete
  // scene. The destroyed_ check covers a root that is removed while an earlier one is being
  // activated.
  for (SceneObject* r : newRoots) AttachRoot(r);
  for (SceneObject* r : newRoots)
    if (!r->destroyed_) r->UpdateActiveInHierarchy(true);
  return true;
}

namespace {
// "Demo, Gallery, Logo, ...": the scenes of the content folder, for the error of a name that is not one.
std::string SceneNames(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code overload, a folder that cannot be opened yields no entries instead of an
  // exception, and the result is then \"none\".
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting keeps the message the same from run to run.
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}
}  // namespace

bool World::LoadSceneNow(std::string_view name, std::string* error) {
  std::string file = contentDir_ + "/scenes/" + std::string(name) + ".json";
  std::error_code ec;
  // Tested separately so that a mistyped name gets the list of available scenes and not a plain
  // read error.
  if (!std::filesystem::is_regular_file(file, ec)) {
    lastError_ = file + ": no scene named '" + std::string(name) + "' (scenes: " +
                 SceneNames(contentDir_ + "/scenes") + ")";
    if (error) *error = lastError_;
    return false;
  }
  std::string why;
  // The file path doubles as the label, so faults inside the scene start with the path of the file
  // to open.
  if (LoadTextFile(
          file, [&](std::string_view text, std::string* e) { return LoadSceneFromText(name, text, e, file); }, &why,
          {"scene file", true}))
    return true;
  lastError_ = why;
  if (error) *error = why;
  return false;
}

// Having nothing to load counts as success; false means a requested scene failed to load.
bool World::ApplyPendingScene() {
  if (pendingScene_.empty()) return true;
  // The request is taken and cleared before loading. A scene requested during the load is
  // therefore kept for the next call, and a failed one is not tried again and again. The explicit
  // clear is needed because a moved-from string has no specified content.
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  std::string error;
  if (!LoadSceneNow(name, &error)) return false;  // the app reports lastError()
  VerboseLine("scene: %s", name.c_str());
  return true;
}

}  // namespace tv
