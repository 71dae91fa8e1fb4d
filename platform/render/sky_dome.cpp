#include "platform/render/sky_dome.h"

#include "platform/render/material.h"
#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

void SkyDome::OnEnable() { RenderScene::AddTo(RenderScene::Of(object().world()).skies, this); }
void SkyDome::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).skies, this); }

// The material is looked up by name each time, as the frame does, so a sky switched to another
// material is animated on the new one.
int SkyDome::FindAnimProperty(std::string_view name, int& width) {
  return materialSlots_.Find(Materials().Get(material), name, width);
}
void SkyDome::GetAnimProperty(int slot, float* values) { materialSlots_.Get(Materials().Get(material), slot, values); }
void SkyDome::SetAnimProperty(int slot, const float* values) {
  materialSlots_.Set(Materials().Get(material), slot, values);
}

}  // namespace tv
