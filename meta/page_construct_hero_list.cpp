// The runner screen's two lists: one button and one real model per catalogue entry, one entry per
// fixed step, then scrolled so the entry looked at is in view.
#include <algorithm>

#include "core/component_lookup.h"
#include "core/modules.h"
#include "meta/hero_list_button.h"
#include "meta/page_construct_hero.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"
#include "runner/hero_controller.h"
#include "runner/item_models.h"

namespace game {

namespace {
// The child pointers are copied to a separate vector first, so destroying one cannot disturb the
// list being walked. A ref that no longer resolves does nothing.
void DestroyChildren(const tv::ObjectRef& ref) {
  tv::SceneObject* o = ref.get();
  if (!o) return;
  std::vector<tv::SceneObject*> kids(o->children().begin(), o->children().end());
  for (tv::SceneObject* c : kids) o->world().Destroy(c);
}

// Only closes fronts: the button whose code is codeActive is left as it is, not opened, and
// children without a ChangeImageClick are passed over.
void ResetButtons(const tv::ObjectRef& content, const std::string& codeActive) {
  tv::SceneObject* o = content.get();
  if (!o) return;
  for (tv::SceneObject* c : o->children())
    if (auto* b = c->Get<ChangeImageClick>(); b && b->codeObject != codeActive) b->CloseImageFront();
}
}  // namespace

// Empties the list and arms the build; OnFixedStep makes the entries. Calling it again midway
// clears what was built and starts over from entry 0.
void PageConstructHero::LoadListHero() {
  DestroyChildren(contentHero);
  runLoadListHero = 0;
  mesLoadListHero = true;
}

void PageConstructHero::LoadListSkis() {
  DestroyChildren(contentSkis);
  runLoadListSkis = 0;
  mesLoadListSkis = true;
}

void PageConstructHero::ResetButtonListHero(const std::string& codeActive) { ResetButtons(contentHero, codeActive); }
void PageConstructHero::ResetButtonListSkis(const std::string& codeActive) { ResetButtons(contentSkis, codeActive); }

// Each armed list advances by one entry per step on its own counter, so both can build side by
// side. The end test follows the build in the same step: with 3 entries, the third step builds
// index 2, the counter becomes 3 and FinishList runs at once. An empty catalogue finishes on its
// first step with nothing built.
void PageConstructHero::OnFixedStep() {
  if (mesLoadListHero) {
    if (runLoadListHero < static_cast<int>(Modules.listHeroUse.size()))
      BuildListEntry(true, runLoadListHero++);
    if (runLoadListHero >= static_cast<int>(Modules.listHeroUse.size())) FinishList(true);
  }
  if (mesLoadListSkis) {
    if (runLoadListSkis < static_cast<int>(Modules.listSkisUse.size()))
      BuildListEntry(false, runLoadListSkis++);
    if (runLoadListSkis >= static_cast<int>(Modules.listSkisUse.size())) FinishList(false);
  }
}

void PageConstructHero::BuildListEntry(bool hero, int k) {
  const Entry e = hero ? HeroEntry(static_cast<size_t>(k)) : SkisEntry(static_cast<size_t>(k));
  tv::SceneObject* content = (hero ? contentHero : contentSkis).get();
  tv::SceneObject* buttonTpl = (hero ? itemTempHero : itemTempSkis).get();
  if (!e.tpl || !content || !buttonTpl) return;  // a broken entry gets no button; the rest still list
  tv::World& world = object().world();
  tv::SceneObject* button = world.Instantiate(buttonTpl, content);
  button->SetActive(true);
  button->name = "Entry" + e.code;  // a path an input script can click: .../Content/Entry003
  auto* click = button->Get<ChangeImageClick>();
  if (click) click->codeObject = e.code;

  // Made without a parent, so the position, scale and angles set below are not relative to the
  // button; it is attached only once they are in place.
  tv::SceneObject* thumb = world.Instantiate(e.tpl, nullptr);
  thumb->SetActive(true);
  thumb->transform().SetPosition(hero ? pointShowThumHero : pointShowThumSkis);
  thumb->transform().SetLocalScale(hero ? scaleShowThumHero : scaleShowThumSkis);
  if (hero) {
    thumb->transform().SetLocalEulerAngles({0, 180, 0});
    if (auto* h = thumb->Get<HeroController>()) {
      h->SetupShowMenu(2);
      h->CallAniMenu(h->aniIdleMenu, 1, true);
    }
  } else {
    const tv::Vec3 angle{50, -215, -10};
    thumb->transform().SetLocalEulerAngles(angle);
    auto* spin = thumb->Add<RotateZModels>();
    // The spinner gets the same starting angle as the transform, so the two agree from the outset.
    spin->originAngle = angle;
    if (tv::Component* magnet = FindComponentNamed(thumb, "MagnetController")) magnet->SetEnabled(false);
  }
  // Child 0 is read before the thumbnail is attached, so it can only come from the button
  // template. With no sale icon the badge keeps its sprite and is hidden by zero alpha.
  if (!button->children().empty())
    if (auto* badge = button->children()[0]->Get<tv::ui::Image>()) {
      if (!e.iconSale.empty()) badge->sprite = e.iconSale;
      badge->color = {1, 1, 1, e.iconSale.empty() ? 0.f : 1.f};
    }
  // The thumbnail is the button's second child and rides over it on screen.
  thumb->SetParent(button, true);
  auto* view = thumb->Add<ThumbnailView>();
  view->button = button->ref();
  view->offset = hero ? pointShowThumHero : pointShowThumSkis;
  view->Place();
  if (click) {
    // Besides opening the front, a match records k, which FinishList uses to pick the scroll
    // position. If no entry matches, the index keeps its earlier value; if two share the code, the
    // later one sets it.
    if (e.code == (hero ? codeHeroChoose : codeSkisChoose)) {
      click->OpenImageFront();
      (hero ? indexChooseHero : indexChooseSkis) = k;
    } else {
      click->CloseImageFront();
    }
  }
}

// The flag is cleared before any early return, so the build ends even when there is nothing to
// scroll.
void PageConstructHero::FinishList(bool hero) {
  (hero ? mesLoadListHero : mesLoadListSkis) = false;
  tv::SceneObject* content = (hero ? contentHero : contentSkis).get();
  tv::SceneObject* view = content ? content->parent() : nullptr;
  auto* scroll = view ? view->Get<tv::ui::ScrollView>() : nullptr;
  const std::vector<float>& table = hero ? valueScrollHero : valueScrollSkis;
  const int index = hero ? indexChooseHero : indexChooseSkis;
  // The table is filled separately from the catalogue and may be shorter; an index beyond it
  // leaves the scroll where it was.
  if (!scroll || index < 0 || index >= static_cast<int>(table.size())) return;
  scroll->x.position = table[static_cast<size_t>(index)];
  // Leftover scrolling speed would carry the list away from the position just set.
  scroll->x.velocity = 0;
}

}  // namespace game
