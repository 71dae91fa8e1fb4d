/*
 * Gathers a chunk's display and replacement pieces with their local positions, then puts them back
 * for each placement, in one call or a batch per frame. GetStart fills each piece list and its
 * position list in the same order, so one index serves both, and the resets have nothing to act on
 * until it has run. Restart(true) only rewinds a cursor; OnFrame then walks the replacements first
 * and the displays second.
 */
#include "world/terrain_information.h"

#include "core/modules.h"
#include "platform/scene/scene_object.h"
#include "world/barrier_controller.h"

namespace game {

namespace {
// Pickups are looked up by their registered type: a chunk only needs to know whether a piece has one
// and how to re-arm it.
const tv::ComponentType* ItemType() { return tv::FindComponentType("ItemInformation"); }

void AppendChildren(const tv::ObjectRef& holder, std::vector<tv::ObjectRef>& out) {
  if (tv::SceneObject* h = holder.get())
    for (tv::SceneObject* c : h->children()) out.push_back(c->ref());
}
}  // namespace

bool IsPiece(const tv::SceneObject& piece) {
  // When the pickup type isn't registered, only a barrier makes an object a piece.
  const tv::ComponentType* item = ItemType();
  return piece.Get<BarrierController>() || (item && piece.GetComponent(*item));
}

void ArmPiece(tv::SceneObject& piece) {
  if (auto* barrier = piece.Get<BarrierController>()) {
    barrier->CallStart();
    return;
  }
  if (const tv::ComponentType* item = ItemType())
    if (tv::Component* c = piece.GetComponent(*item)) c->CallMethod("CallStart");
}

// Positions are read from where the pieces stand now, so calling this after pieces have moved
// would make the moved places their origins.
void TerrainInformation::GetStart() {
  listDisplays.clear();
  listInsteads.clear();
  AppendChildren(containDisplays, listDisplays);
  AppendChildren(containInsteads, listInsteads);
  // Coins sit one level deeper than other pieces, so each group's children are taken, not the
  // group.
  if (tv::SceneObject* coins = coinDisplays.get())
    for (tv::SceneObject* group : coins->children()) AppendChildren(group->ref(), listDisplays);
  if (tv::SceneObject* coins = coinInsteads.get())
    for (tv::SceneObject* group : coins->children()) AppendChildren(group->ref(), listInsteads);
  for (const tv::ObjectRef& ref : listObjectChilds) {
    tv::SceneObject* o = ref.get();
    if (!o) continue;
    // A listed object that is no piece itself counts as a holder, and its direct children are
    // added.
    if (IsPiece(*o))
      listDisplays.push_back(ref);
    else
      AppendChildren(ref, listDisplays);
  }
  listOriginPointDisplays.clear();
  listOriginPointInsteads.clear();
  // A dead reference still gets a zero entry, which keeps the indices of both lists aligned.
  for (const tv::ObjectRef& p : listDisplays)
    listOriginPointDisplays.push_back(p ? p->transform().localPosition() : tv::Vec3{});
  for (const tv::ObjectRef& p : listInsteads)
    listOriginPointInsteads.push_back(p ? p->transform().localPosition() : tv::Vec3{});
}

void TerrainInformation::ArmDisplay(size_t i) {
  tv::SceneObject* piece = listDisplays[i].get();
  if (!piece) return;
  if (i < listOriginPointDisplays.size()) piece->transform().SetLocalPosition(listOriginPointDisplays[i]);
  piece->SetActive(true);
  ArmPiece(*piece);
}

void TerrainInformation::HidePieces() {
  for (const std::vector<tv::ObjectRef>* list : {&listDisplays, &listInsteads})
    for (const tv::ObjectRef& ref : *list)
      if (tv::SceneObject* piece = ref.get()) piece->SetActive(false);
}

void TerrainInformation::Restart(bool handleSafe) {
  if (tv::SceneObject* two = objectTwoSide.get()) two->SetActive(Modules.reducedEffect != 2);
  if (handleSafe) {
    runReset = 0;
    typeReset = 0;
    startReset = true;
    return;
  }
  // Cancels a spread reset still under way, which would otherwise re-arm pieces again on later
  // frames.
  startReset = false;
  for (size_t i = 0; i < listInsteads.size(); ++i)
    if (tv::SceneObject* piece = listInsteads[i].get()) {
      if (i < listOriginPointInsteads.size()) piece->transform().SetLocalPosition(listOriginPointInsteads[i]);
      piece->SetActive(false);
    }
  for (size_t i = 0; i < listDisplays.size(); ++i) ArmDisplay(i);
}

void TerrainInformation::OnFrame(float) {
  if (!startReset || handelPerTime <= 0) return;
  // Switching phase uses up one turn. With 10 turns, 4 replacements and 12 displays, the first
  // frame does 4 replacements, the switch and 5 displays; the second does the other 7 and ends the
  // reset.
  for (int n = 0; n < handelPerTime; ++n) {
    if (typeReset == 0) {
      if (runReset < static_cast<int>(listInsteads.size())) {
        if (tv::SceneObject* piece = listInsteads[runReset].get()) {
          piece->SetActive(false);
          if (runReset < static_cast<int>(listOriginPointInsteads.size()))
            piece->transform().SetLocalPosition(listOriginPointInsteads[runReset]);
        }
        ++runReset;
      } else {
        typeReset = 1;
        runReset = 0;
      }
    } else {
      if (runReset >= static_cast<int>(listDisplays.size())) {
        runReset = 0;
        typeReset = 0;
        startReset = false;
        return;
      }
      ArmDisplay(static_cast<size_t>(runReset));
      ++runReset;
    }
  }
}

}  // namespace game
