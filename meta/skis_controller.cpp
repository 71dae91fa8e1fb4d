/*
 * Puts the chosen board's look on a model. AddChangeMesh copies a look-changer under itself on
 * creation; each time that changer is enabled, it looks up Modules.codeSkisUse in its lists and
 * rewrites its parent's renderer.
 */
#include "meta/skis_controller.h"

#include "core/modules.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

std::vector<SetupMeshHoverboard> ChangeMeshHoverboard::listHoverboard() const {
  std::vector<SetupMeshHoverboard> out;
  out.reserve(listId.size());
  for (size_t i = 0; i < listId.size(); ++i)
    out.emplace_back(listId[i], i < listMesh.size() ? listMesh[i] : std::string(),
                     i < listMaterial.size() ? listMaterial[i] : std::string());
  return out;
}

bool ChangeMeshHoverboard::ApplyLook(const std::string& code) {
  for (size_t i = 0; i < listId.size(); ++i) {
    if (listId[i] != code) continue;
    tv::SceneObject* parent = object().parent();
    auto* r = parent ? parent->Get<tv::MeshRenderer>() : nullptr;
    if (!r) return false;
    r->parts.clear();
    const std::string& mesh = i < listMesh.size() ? listMesh[i] : std::string();
    // Cuts the recipe at each '|' and drops empty pieces, so "a||b" gives a and b. An empty recipe
    // passes once and leaves no parts.
    for (size_t from = 0; from <= mesh.size();) {
      size_t to = mesh.find('|', from);
      if (to == std::string::npos) to = mesh.size();
      if (to > from) r->parts.push_back(mesh.substr(from, to - from));
      from = to + 1;
    }
    if (i < listMaterial.size() && !listMaterial[i].empty()) r->material = listMaterial[i];
    // Comes last, after both parts and material have been replaced.
    r->Rebuild();
    return true;
  }
  return false;  // no look of that code: the model keeps its own
}

void ChangeMeshHoverboard::OnEnable() { ApplyLook(Modules.codeSkisUse); }

void AddChangeMesh::OnCreate() {
  tv::SceneObject* tpl = objectCheck.get();
  if (!tpl) return;
  object().world().Instantiate(tpl, &object());
}

}  // namespace game
