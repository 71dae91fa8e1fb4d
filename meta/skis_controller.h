#pragma once
// Hoverboards as catalogue entries, and the look a ridden board takes in a run.
//
//   Skis004.json: {"type": "SkisController", "idSkis": "004", "costSkis": 4500, "noteSkis": 3}
//   auto* skis = board->Get<game::SkisController>();   // the runner screen lists these
//
// SkisController is what the runner and hoverboard screen reads of a board template: its code (matched
// against Modules.codeSkisUse and listSkisUnlock), its price in coins, its card in the language table
// (heroInfoHoverboard) and an optional badge. ChangeMeshHoverboard, on a board model, gives its parent
// the mesh and material of the chosen board's look each time it is enabled; AddChangeMesh puts such a
// look-changer (a copy of its template) under itself when it is created.
//
// Does not: ride, collect coins or throw sparks (the board template's other components do), or check
// that codes are unique (the first entry of a code wins everywhere).

#include <string>
#include <vector>

#include "platform/scene/component.h"

namespace game {

class SkisController : public tv::Component {
  TV_COMPONENT(SkisController)
 public:
  std::string idSkis = "001";
  float costSkis = 10000;
  int noteSkis = 0;
  std::string iconSale;  // sprite name; empty: no badge
  FIELDS(idSkis, costSkis, noteSkis, iconSale)
};

// One board look: the code it belongs to and the mesh recipe and material its model shows.
struct SetupMeshHoverboard {
  std::string id;
  std::string mesh;      // mesh parts, as a MeshRenderer's "parts" joined with "|"
  std::string material;  // material name; empty keeps the model's own
  SetupMeshHoverboard() = default;
  SetupMeshHoverboard(std::string id_, std::string mesh_, std::string material_)
      : id(std::move(id_)), mesh(std::move(mesh_)), material(std::move(material_)) {}
};

class ChangeMeshHoverboard : public tv::Component {
  TV_COMPONENT(ChangeMeshHoverboard)
 public:
  // Parallel lists (scene data): listId[i] shows listMesh[i] in listMaterial[i].
  std::vector<std::string> listId, listMesh, listMaterial;
  FIELDS(listId, listMesh, listMaterial)

  std::vector<SetupMeshHoverboard> listHoverboard() const;
  // The look of `code`, applied to the parent's MeshRenderer; false when no look has that code.
  bool ApplyLook(const std::string& code);
  void OnEnable() override;
};

class AddChangeMesh : public tv::Component {
  TV_COMPONENT(AddChangeMesh)
 public:
  tv::ObjectRef objectCheck;  // template of the look-changer
  FIELDS(objectCheck)
  void OnCreate() override;
};

}  // namespace game
