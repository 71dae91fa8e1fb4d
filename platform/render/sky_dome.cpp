#include "platform/render/sky_dome.h"

#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

void SkyDome::OnEnable() { RenderScene::AddTo(RenderScene::Of(object().world()).skies, this); }
void SkyDome::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).skies, this); }

}  // namespace tv
