#pragma once
// Item models on the runner: the hoverboard under its feet, the sneakers, the magnet in its hand, the
// jetpack and the hoverbike, each a template mounted on one bone of the runner's body.
//
//   tv::SceneObject* board = game::SetModelUseItem(runner, hero->codeBody, hero->mySkis.get(), "Skis", true);
//   game::RemoveModelUseItem(runner, "Skis");
//
// Where a template sits on each body is a SetupItemBody record per body on its ItemAddHero, filled
// from the power-up table (content/items/power_ups.txt, see power_up_table.h). A template without a record for the body, or
// a body without the named bone, gets no model (the power-up still works).
// Models taken off stay hidden on their bone and are worn again next time, and a run's start mounts
// them all hidden (PrepareModelUseItem), so power-ups create nothing mid-run.
// CheckUseSkis shows a carried board on the runner's back while boards are owned and none is ridden;
// PlaySparksSkis throws sparks from a board's edge when it rides up a wall.
// Does not: animate the models, or check mount points (the table's loader does).

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace game {

// One mount point: on runner body `codeBody`, under bone `nameBoneAdd`, at this local placement.
struct SetupItemBody {
  std::string codeBody;
  std::string nameBoneAdd;
  tv::Vec3 localPoint;
  tv::Vec3 localAngle;  // Euler degrees
  tv::Vec3 localScale{1, 1, 1};
};

// The mount points of one item template, one entry per runner body. Kept as parallel lists so that
// copies of the template carry them; the power-up table fills them.
class ItemAddHero : public tv::Component {
  TV_COMPONENT(ItemAddHero)
 public:
  std::vector<std::string> codeBody, nameBoneAdd;
  std::vector<tv::Vec3> localPoint, localAngle, localScale;
  FIELDS(codeBody, nameBoneAdd, localPoint, localAngle, localScale)

  // Adds a mount, or replaces the one for the same body.
  void SetupItem(const SetupItemBody& mount);
  // The mount for a body; false when there is none.
  bool Find(const std::string& body, SetupItemBody* out) const;
};

// A copy of `itemAdd` mounted on the runner `tran` under the name `nameItem`, or null.
tv::SceneObject* SetModelUseItem(tv::SceneObject* tran, const std::string& codeBody, tv::SceneObject* itemAdd,
                                 const std::string& nameItem, bool autoScale);
// Takes the named model off (it waits hidden on its bone to be worn again).
void RemoveModelUseItem(tv::SceneObject* tran, const std::string& nameItem);
// Mounts a hidden copy ahead of need (the start of a run), unless one is there already.
void PrepareModelUseItem(tv::SceneObject* tran, const std::string& codeBody, tv::SceneObject* itemAdd,
                         const std::string& nameItem);
// Deactivates the named model that is worn; returns it (or null).
tv::SceneObject* HideModelUseItem(tv::SceneObject* tran, const std::string& nameItem);
// Depth first in child order: a child of that name, else its own descendants, before the next sibling.
tv::SceneObject* GetChildGameObject(tv::SceneObject* obj, const std::string& name);
// The same, among the children that are active (a worn model, not one waiting hidden).
tv::SceneObject* GetActiveChild(tv::SceneObject* obj, const std::string& name);
// Renderers on or off below `tran`, skipping the subtrees named in `nameStop`.
void SetAllRenderer(tv::SceneObject* tran, const std::vector<std::string>& nameStop, bool status);
void SetLayer(tv::SceneObject* parent, const std::string& layerName, bool includeChildren);

class CheckUseSkis : public tv::Component {
  TV_COMPONENT(CheckUseSkis)
 public:
  tv::ObjectRef meshShowSkis;     // the board carried on the back
  tv::ObjectRef boneControllSkis;  // where a ridden board is mounted
  FIELDS(meshShowSkis, boneControllSkis)
  void OnFixedStep() override;

 private:
  int shown_ = -1;  // -1 unknown, else the state last applied
};

class PlaySparksSkis : public tv::Component {
  TV_COMPONENT(PlaySparksSkis)
 public:
  tv::ObjectRef parLeft, parRight;
  FIELDS(parLeft, parRight)
  void PlayParticle(bool leftSide);
};

}  // namespace game
