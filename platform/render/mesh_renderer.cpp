/*
 * Turns the component's text fields into a mesh and a material, and keeps the component in the
 * render scene's list while it is enabled. `built_` makes this lazy: whichever of creation,
 * enabling or a clip's binding comes first runs Rebuild.
 */
#include "platform/render/mesh_renderer.h"

#include <cstdio>

#include "platform/render/material.h"
#include "platform/render/render_scene.h"
#include "platform/scene/scene_object.h"

namespace tv {

void MeshRenderer::Rebuild() {
  built_ = true;
  // The draw group holds only for one mesh and material pair, so it is dropped whenever either may
  // change.
  group_ = -1;
  material_ = Materials().Get(material.empty() ? "Default" : material);
  error_.clear();
  if (parts.empty()) {
    if (!mesh_) return;
    // A mesh set in code stays.
    return;
  }
  // The joined text is what identifies the mesh, so a change in line order asks for another one.
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) text += '\n';
    text += parts[i];
  }
  std::string why;
  mesh_ = Meshes().FromParts(text, &why);
  if (!mesh_) {
    error_ = why;
    std::fprintf(stderr, "%s: MeshRenderer: %s\n", object().Path().c_str(), why.c_str());
  }
}

void MeshRenderer::SetMesh(MeshId id) {
  // With `parts` empty, a later Rebuild returns early and keeps this mesh.
  parts.clear();
  mesh_ = id;
  group_ = -1;
  if (!material_) material_ = Materials().Get(material.empty() ? "Default" : material);
  built_ = true;
}

void MeshRenderer::OnCreate() {
  if (!built_) Rebuild();
}

void MeshRenderer::OnEnable() {
  if (!built_) Rebuild();
  RenderScene::AddTo(RenderScene::Of(object().world()).renderers, this);
}

int MeshRenderer::FindAnimProperty(std::string_view name, int& width) {
  if (name == "tint") {
    width = 4;
    return 0;
  }
  if (!built_) Rebuild();  // a clip may bind before this renderer's own creation
  return materialSlots_.Find(material_, name, width);
}

void MeshRenderer::GetAnimProperty(int slot, float* values) {
  if (slot == 0) ReadColor(tint, values);
  else materialSlots_.Get(material_, slot, values);
}

void MeshRenderer::SetAnimProperty(int slot, const float* values) {
  if (slot == 0) WriteColor(tint, values);
  else materialSlots_.Set(material_, slot, values);
}

void MeshRenderer::OnDisable() { RenderScene::RemoveFrom(RenderScene::Of(object().world()).renderers, this); }

}  // namespace tv
