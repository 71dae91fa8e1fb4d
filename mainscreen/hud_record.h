#pragma once
// Game-state helpers of the run's display that the runner, the power-ups and the terrain call:
// the floating "+n" and the bonus-road banner, plus the slot through which the item buttons hand a
// bought item to the runner.
//
//   game::PrewarmEffectAddPoint(Modules.containEffectAddPoint, 3);   // at load: ready, hidden
//   game::ShowPanelEffectAddPoint(50, {0, 0, 0}, Modules.containEffectAddPoint, 0.6f);  // "+50"
//   game::ShowMessageBonusRoad(2);   // 0 win, 1 lose, anything else: the bonus road
//
// A "+n" effect is hidden after its time and waits under its parent for the next one, so a run's
// pickups show theirs without building objects mid-run; only more at once than ever before adds one.
// Does not: keep a banner that is not in the scene, or give back the effects it keeps (they go
// with their parent).

#include "core/engine_refs.h"
#include "core/game_enums.h"
#include "platform/scene/math.h"

namespace game {

// "+" and the number ("+-3" for a loss) at `location` under `parent`, hidden after `timeDestroy` s.
void ShowPanelEffectAddPoint(int pointAdd, tv::Vec3 location, const SceneRef& parent, float timeDestroy);
// Makes `count` hidden "+n" effects under `parent` now (their clips bound), for the run to reuse.
void PrewarmEffectAddPoint(const SceneRef& parent, int count);

// The banner over the run. A win or lose banner that is still showing is not replaced; a
// bonus-road banner is replaced by any new one.
void ShowMessageBonusRoad(int typeMessage);

struct RunHookSlots {
  // The runner uses an item bought before the run (the head start's hoverbike, the score booster),
  // from lane position `pointX`. Null: the runner cannot use them yet, the stock is still spent.
  void (*runFunctionItem)(TypeItems item, float pointX, bool useBuy) = nullptr;
};
RunHookSlots& RunHooks();

}  // namespace game
