/*
 * Adds a light to its world's render scene list when enabled and takes it out when disabled.
 */
#include "platform/render/light.h"

#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

void Light::OnEnable() { RenderScene::AddTo(RenderScene::Of(object().world()).lights, this); }
void Light::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).lights, this); }

}  // namespace tv
