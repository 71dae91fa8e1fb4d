#pragma once
// Game-state helpers of the run's display that the runner, the power-ups and the terrain call:
// the floating "+n" and the bonus-road banner, plus the slot through which the item buttons hand a
// bought item to the runner.
//
//   game::ShowPanelEffectAddPoint(50, {0, 0, 0}, Modules.containEffectAddPoint, 0.6f);  // "+50"
//   game::ShowMessageBonusRoad(2);   // 0 win, 1 lose, anything else: the bonus road
//
// Does not: keep a banner that is not in the scene, or pool the "+n" effects (they are rare events).

#include "core/engine_refs.h"
#include "core/game_enums.h"
#include "platform/scene/math.h"

namespace game {

// "+" and the number ("+-3" for a loss) at `location` under `parent`, gone after `timeDestroy` s.
void ShowPanelEffectAddPoint(int pointAdd, tv::Vec3 location, const SceneRef& parent, float timeDestroy);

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
