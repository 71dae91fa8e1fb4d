/*
 * Maps the runner's height to the shared fog distances and one material's alpha on each fixed step
 * of the flight. Those values stay in place when the flight ends, until ResetValue writes the
 * origins back.
 */
#include "world/change_height_fog.h"

#include <algorithm>

#include "core/modules.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_object.h"

namespace game {

void ChangeHeightFog::OnFixedStep() {
  tv::SceneObject* runner = Modules.mainCharacter.get();
  if (!runner || Modules.statusGame != StatusGame::flyScene) return;
  // A maxHeight of zero or less counts as fully risen and avoids the division. At height 45 of 50,
  // t is 0.9: the fog end 130 shrinks to 13 and is held at 30.
  const float t = maxHeight > 0 ? runner->transform().position().y / maxHeight : 1;
  tv::RenderSettings& fog = tv::RenderSettings::Current();
  const float start = fogOrigin.x - t * fogOrigin.x;
  const float end = fogOrigin.y - t * fogOrigin.y;
  fog.fogStart = start > fogMinValue.x ? start : fogMinValue.x;
  fog.fogEnd = end > fogMinValue.y ? end : fogMinValue.y;
  if (tv::Material* m = tv::Materials().Get(matBGFakeCity))
    m->color = {colorOrigin.r, colorOrigin.g, colorOrigin.b, std::max(1 - t, 0.f)};
}

void ChangeHeightFog::ResetValue() {
  tv::RenderSettings& fog = tv::RenderSettings::Current();
  fog.fogStart = fogOrigin.x;
  fog.fogEnd = fogOrigin.y;
  if (tv::Material* m = tv::Materials().Get(matBGFakeCity)) m->color = colorOrigin;
}

}  // namespace game
