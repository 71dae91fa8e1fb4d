// A ridden board takes the look of the chosen board's code each time it is shown.
#include <gtest/gtest.h>

#include "core/modules.h"
#include "meta/skis_controller.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {
namespace {

// Every row starts from a renderer with one known part and the material it was created with, so
// the "404" row can show that an unmatched code leaves both alone.
TEST(ChangeMeshHoverboard, TheChosenCodesLookGoesOnTheParentEachTimeItIsShown) {
  struct Case {
    const char* why;
    const char* code;
    std::vector<std::string> parts;
    std::string material;
  } cases[] = {
      {"a code with a look: its parts and material", "002",
       {"box size=1,0.1,2 color=#ff0000", "cylinder size=0.3,0.1,0.3 at=0,-0.1,0.6"}, "Shiny"},
      {"a look without a material keeps the model's own", "003", {"box size=1,0.1,1"}, "Default"},
      {"no look of that code: the model keeps its own", "404", {"box size=0.5,0.1,1.5"}, "Default"},
  };
  for (const Case& c : cases) {
    Modules = ModulesState{};
    tv::World world;
    tv::SceneObject* board = world.CreateObject("Board");
    auto* r = board->Add<tv::MeshRenderer>();
    r->parts = {"box size=0.5,0.1,1.5"};
    tv::SceneObject* looks = world.CreateObject("Looks", board);
    // Switched off before the changer is added, so that SetActive(true) below triggers OnEnable
    // once the lists and the code are in place. Enabled any earlier, it would search empty lists
    // and change nothing.
    looks->SetActive(false);
    auto* change = looks->Add<ChangeMeshHoverboard>();
    change->listId = {"002", "003"};
    // The '|' in the first recipe is what makes two parts of it in the expected result.
    change->listMesh = {"box size=1,0.1,2 color=#ff0000|cylinder size=0.3,0.1,0.3 at=0,-0.1,0.6", "box size=1,0.1,1"};
    change->listMaterial = {"Shiny", ""};
    Modules.codeSkisUse = c.code;
    looks->SetActive(true);
    EXPECT_EQ(r->parts, c.parts) << c.why;
    EXPECT_EQ(r->material, c.material) << c.why;
    Modules = ModulesState{};
  }
}

}  // namespace
}  // namespace game
