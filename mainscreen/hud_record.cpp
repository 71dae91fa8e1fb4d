#include "mainscreen/hud_record.h"

#include <cstdio>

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

void ShowPanelEffectAddPoint(int pointAdd, tv::Vec3 location, const SceneRef& parent, float timeDestroy) {
  tv::SceneObject* tpl = Modules.panelEffectAddPoint.get();
  tv::SceneObject* under = parent.get();
  if (!tpl || !under) return;
  tv::World& world = under->world();
  tv::SceneObject* effect = world.Instantiate(tpl, under);
  effect->SetActive(true);
  effect->transform().SetLocalPosition(location);
  effect->transform().SetLocalRotation(tv::Quat::Identity());
  char buf[24];
  std::snprintf(buf, sizeof buf, "+%d", pointAdd);
  if (tv::SceneObject* text = effect->FindChild("TextXPoint")) SetText(text->ref(), buf);
  world.Destroy(effect, timeDestroy);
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
