#include "mainscreen/hud_record.h"

#include <cstdio>
#include <vector>

#include "core/modules.h"
#include "core/profile_env.h"
#include "mainscreen/screen_widgets.h"
#include "platform/anim/animator.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"
#include "platform/ui/graphics.h"

namespace game {

RunHookSlots& RunHooks() {
  static RunHookSlots slots;
  return slots;
}

namespace {

// Hides its "+n" effect once its time is up; the hidden effect is shown again by the next one.
class EffectAddPointLife : public tv::Component {
  TV_COMPONENT(EffectAddPointLife)
 public:
  float left = 0;  // scaled seconds until it hides
  void OnFrame(float dt) override {
    left -= dt;
    if (left <= 0) object().SetActive(false);
  }
};

tv::SceneObject* MakeEffectAddPoint(tv::SceneObject& tpl, tv::SceneObject& under) {
  tv::SceneObject* effect = under.world().Instantiate(&tpl, &under);
  if (effect) effect->Add<EffectAddPointLife>();
  return effect;
}

// A hidden effect of ours under `under`, or a new one.
tv::SceneObject* SpareEffectAddPoint(tv::SceneObject& tpl, tv::SceneObject& under) {
  for (tv::SceneObject* child : under.children())
    if (!child->activeSelf() && !child->destroyed() && child->Get<EffectAddPointLife>()) return child;
  return MakeEffectAddPoint(tpl, under);
}

}  // namespace

void PrewarmEffectAddPoint(const SceneRef& parent, int count) {
  tv::SceneObject* tpl = Modules.panelEffectAddPoint.get();
  tv::SceneObject* under = parent.get();
  if (!tpl || !under) return;
  std::vector<tv::Animator*> animators;
  int spare = 0;
  for (tv::SceneObject* child : under->children())
    if (!child->activeSelf() && child->Get<EffectAddPointLife>()) ++spare;
  for (; spare < count; ++spare) {
    tv::SceneObject* effect = MakeEffectAddPoint(*tpl, *under);
    if (!effect) return;
    // Shown once so its components are made, then put away; its clips are bound now also when the
    // parent is hidden (the menu), which leaves the show above without effect.
    effect->SetActive(true);
    effect->SetActive(false);
    animators.clear();
    effect->GetAllInChildren<tv::Animator>(animators, true);
    for (tv::Animator* a : animators) a->Prepare();
  }
}

void ShowPanelEffectAddPoint(int pointAdd, tv::Vec3 location, const SceneRef& parent, float timeDestroy) {
  tv::SceneObject* tpl = Modules.panelEffectAddPoint.get();
  tv::SceneObject* under = parent.get();
  if (!tpl || !under) return;
  tv::SceneObject* effect = SpareEffectAddPoint(*tpl, *under);
  if (!effect) return;
  effect->transform().SetLocalPosition(location);
  effect->transform().SetLocalRotation(tv::Quat::Identity());
  char buf[24];
  std::snprintf(buf, sizeof buf, "+%d", pointAdd);
  if (tv::SceneObject* text = effect->FindChild("TextXPoint")) SetText(text->ref(), buf);
  effect->Get<EffectAddPointLife>()->left = timeDestroy;
  effect->SetActive(true);  // from the start of its clip again
}

void ShowMessageBonusRoad(int typeMessage) {
  ModulesState& m = Modules;
  tv::SceneObject* banner = m.panelTextEffectBonus.get();
  if (!banner) return;
  if (banner->activeInHierarchy() && (m.oldTypeMessage == 0 || m.oldTypeMessage == 1)) return;
  banner->SetActive(true);
  const auto& lines = banner->children().size() > 1 ? banner->children()[1]->children() : banner->children();
  tv::SceneObject* top = lines.size() > 0 ? lines[0] : nullptr;
  tv::SceneObject* bottom = lines.size() > 1 ? lines[1] : nullptr;
  tv::Color end;
  const char *topKey, *topEnglish, *bottomKey, *bottomEnglish;
  if (typeMessage == 1) {
    end = {1, 0, 0, 1};
    topKey = "playLoseTop", topEnglish = "YOU", bottomKey = "playLoseDown", bottomEnglish = "LOSE";
  } else if (typeMessage == 0) {
    end = {0, 1, 0, 1};
    topKey = "playWinTop", topEnglish = "YOU", bottomKey = "playWinDown", bottomEnglish = "WIN";
  } else {
    end = {1, 0.59f, 0, 1};
    topKey = "playBonus", topEnglish = "BONUS", bottomKey = "playRoad", bottomEnglish = "ROAD";
  }
  for (tv::SceneObject* line : {top, bottom}) {
    if (!line) continue;
    if (auto* g = line->Get<tv::ui::Gradient>()) g->bottom = end;
  }
  if (top) SetLocalText(top->ref(), topKey, topEnglish);
  if (bottom) SetLocalText(bottom->ref(), bottomKey, bottomEnglish);
  // The banner's run starts over from its first state, also when it replaces one still showing.
  if (auto* a = banner->Get<tv::Animator>()) {
    a->SetEnabled(false);
    a->SetEnabled(true);
  }
  m.oldTypeMessage = typeMessage;
}

}  // namespace game
