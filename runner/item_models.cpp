/*
 * Mounts item templates on the bones of a runner's body and takes them off again by hiding them.
 * SetModelUseItem looks up the body's record on the template, finds the bone by name, then wakes a
 * hidden copy or makes a new one. A copy is recognised by two marks: its name is the item's name
 * and its tag is the template's name. The other functions search the object tree and switch
 * renderers and layers, and two components show the carried board and fire the sparks.
 */
#include "runner/item_models.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace game {

// The starting object itself is not compared, only what lies below it.
tv::SceneObject* GetChildGameObject(tv::SceneObject* obj, const std::string& name) {
  if (!obj) return nullptr;
  for (tv::SceneObject* c : obj->children()) {
    if (c->name == name) return c;
    if (tv::SceneObject* found = GetChildGameObject(c, name)) return found;
  }
  return nullptr;
}

void ItemAddHero::SetupItem(const SetupItemBody& m) {
  size_t i = 0;
  while (i < codeBody.size() && codeBody[i] != m.codeBody) ++i;
  // With no match, i equals the size and the lists grow by one: two bodies and a new one give i =
  // 2, n = 3. With a match the length stays.
  const size_t n = std::max(i + 1, codeBody.size());
  // Resizing the lists together also evens out lists of unequal length. New scales start at one,
  // since a zero scale would make a model vanish.
  codeBody.resize(n), nameBoneAdd.resize(n), localPoint.resize(n), localAngle.resize(n);
  localScale.resize(n, tv::Vec3::One());
  codeBody[i] = m.codeBody;
  nameBoneAdd[i] = m.nameBoneAdd;
  localPoint[i] = m.localPoint;
  localAngle[i] = m.localAngle;
  localScale[i] = m.localScale;
}

// codeBody decides which entries exist. A shorter companion list yields an empty bone name, zero
// point and angle, or scale one, and `out` is untouched when nothing matches.
bool ItemAddHero::Find(const std::string& body, SetupItemBody* out) const {
  for (size_t i = 0; i < codeBody.size(); ++i) {
    if (codeBody[i] != body) continue;
    auto at = [](const std::vector<tv::Vec3>& v, size_t k, tv::Vec3 d) { return k < v.size() ? v[k] : d; };
    *out = {codeBody[i], i < nameBoneAdd.size() ? nameBoneAdd[i] : std::string(), at(localPoint, i, {}),
            at(localAngle, i, {}), at(localScale, i, tv::Vec3::One())};
    return true;
  }
  return false;
}

// Each failed lookup returns null before anything is created. A copy still worn does not match the
// search for a hidden one, so take it off first or a second is mounted beside it.
tv::SceneObject* SetModelUseItem(tv::SceneObject* tran, const std::string& codeBody, tv::SceneObject* itemAdd,
                                 const std::string& nameItem, bool autoScale) {
  if (!tran || !itemAdd) return nullptr;
  auto* mounts = itemAdd->Get<ItemAddHero>();
  if (!mounts) return nullptr;
  SetupItemBody mount;
  if (!mounts->Find(codeBody, &mount)) return nullptr;
  tv::SceneObject* bone = GetChildGameObject(tran, mount.nameBoneAdd);
  if (!bone) return nullptr;
  // A model taken off earlier waits hidden on its bone (marked with its template's name): it comes back
  // instead of a new copy, so a power-up in a run creates nothing.
  tv::SceneObject* copy = nullptr;
  for (tv::SceneObject* c : bone->children())
    if (!c->activeSelf() && c->name == nameItem && c->tag == itemAdd->name) {
      copy = c;
      break;
    }
  if (!copy) {
    copy = tran->world().Instantiate(itemAdd, bone);
    copy->name = nameItem;
    // The mark that lets a later call find this copy, and keeps a copy of another template under
    // the same item name from being reused.
    copy->tag = itemAdd->name;
  }
  copy->SetActive(true);
  // Placement is written on reuse too, so a woken copy follows the current record and autoScale,
  // not those it was made with.
  copy->transform().SetLocalPosition(mount.localPoint);
  copy->transform().SetLocalEulerAngles(mount.localAngle);
  const tv::Vec3 scale = itemAdd->transform().localScale();
  // With autoScale a template scale of 2 and a mount scale of 0.5 give 1; without it the
  // template's 2 is kept.
  copy->transform().SetLocalScale(autoScale ? tv::Scale(scale, mount.localScale) : scale);
  return copy;
}

// Goes through SetModelUseItem, so the hidden copy sits on the same bone that a later wearing will
// search.
void PrepareModelUseItem(tv::SceneObject* tran, const std::string& codeBody, tv::SceneObject* itemAdd,
                         const std::string& nameItem) {
  if (!tran || !itemAdd) return;
  SetupItemBody mount;
  auto* mounts = itemAdd->Get<ItemAddHero>();
  tv::SceneObject* bone = mounts && mounts->Find(codeBody, &mount) ? GetChildGameObject(tran, mount.nameBoneAdd) : nullptr;
  if (!bone) return;
  for (tv::SceneObject* c : bone->children())
    if (c->name == nameItem && c->tag == itemAdd->name) return;  // one is there already, worn or waiting
  if (tv::SceneObject* copy = SetModelUseItem(tran, codeBody, itemAdd, nameItem, true)) copy->SetActive(false);
}

void RemoveModelUseItem(tv::SceneObject* tran, const std::string& nameItem) {
  // Taken off, it waits hidden for the next time (SetModelUseItem).
  if (tv::SceneObject* o = GetActiveChild(tran, nameItem)) o->SetActive(false);
}

// Tests the child's own active flag and also searches below inactive children, so a match may sit
// under a hidden parent.
tv::SceneObject* GetActiveChild(tv::SceneObject* obj, const std::string& name) {
  if (!obj) return nullptr;
  for (tv::SceneObject* c : obj->children()) {
    if (c->name == name && c->activeSelf()) return c;
    if (tv::SceneObject* found = GetActiveChild(c, name)) return found;
  }
  return nullptr;
}

// Hides just as RemoveModelUseItem does, but hands the model back so the caller can show that same
// one again.
tv::SceneObject* HideModelUseItem(tv::SceneObject* tran, const std::string& nameItem) {
  tv::SceneObject* o = GetActiveChild(tran, nameItem);
  if (o) o->SetActive(false);
  return o;
}

// nameStop is compared with children only; the object first passed in is switched even if its name
// is listed.
void SetAllRenderer(tv::SceneObject* tran, const std::vector<std::string>& nameStop, bool status) {
  if (!tran) return;
  if (auto* r = tran->Get<tv::MeshRenderer>()) r->SetEnabled(status);
  for (tv::SceneObject* c : tran->children())
    if (std::find(nameStop.begin(), nameStop.end(), c->name) == nameStop.end()) SetAllRenderer(c, nameStop, status);
}

void SetLayer(tv::SceneObject* parent, const std::string& layerName, bool includeChildren) {
  if (!parent) return;
  parent->SetLayer(layerName);
  if (includeChildren)
    for (tv::SceneObject* c : parent->children()) SetLayer(c, layerName, true);
}

void CheckUseSkis::OnFixedStep() {
  tv::SceneObject* bone = boneControllSkis.get();
  bool riding = Modules.useSkis;  // a ridden board hidden for a flight still counts
  if (bone)
    for (tv::SceneObject* c : bone->children()) riding |= c->activeSelf();
  // Switches the mesh only when the answer changes. shown_ starts at -1, which equals neither 0
  // nor 1, so the first step applies the state whatever it is.
  const bool show = !riding && Modules.totalSkis > 0;
  if (static_cast<int>(show) == shown_) return;
  shown_ = show ? 1 : 0;
  if (tv::SceneObject* mesh = meshShowSkis.get()) mesh->SetActive(show);
}

void PlaySparksSkis::PlayParticle(bool leftSide) {
  tv::SceneObject* o = (leftSide ? parLeft : parRight).get();
  if (!o) return;
  std::vector<tv::ParticleSystem*> systems;
  o->GetAllInChildren(systems, true);
  for (tv::ParticleSystem* p : systems) {
    // Cleared before the burst, so a quick repeat starts afresh instead of adding to sparks still
    // in the air.
    p->Clear();
    p->Burst();
  }
}

}  // namespace game
