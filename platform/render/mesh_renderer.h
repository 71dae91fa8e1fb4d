#pragma once
// MeshRenderer: draws a low-poly mesh at its object's placement with a shared material and its own tint.
//
//   auto* r = obj->Add<tv::MeshRenderer>();
//   r->parts = {"bevelbox size=1.8,0.9,4 at=0,0.75,0 color=taxi bevel=0.12",
//               "cylinder size=0.7,0.7,0.35 at=-0.9,0.35,1.3 rot=0,0,90 color=tyre sides=8"};
//   r->Rebuild();              // after changing `parts` at run time (loading does it by itself)
//   r->material = "Glow";      // a name from content/materials.json
//   r->tint = {1, 0.5f, 0.5f}; // multiplies this renderer only
//
// Clips animate "tint" (this renderer only), "color" (the material's main colour) and any float or colour
// parameter the material defines ("_Glow"); "color" and the parameters change the shared material, so
// every renderer of that material shows the change (see material_anim.h).
// The parts grammar is in mesh_parts.h. Renderers with the same parts text share one mesh and, with the
// same material, one instanced draw call. A renderer with bad parts draws nothing and logs one line.
// The frame builder leaves out a renderer whose mesh's bounding sphere the camera cannot see.
// Does not: sort opaque geometry.

#include <string>
#include <vector>

#include "platform/anim/animatable.h"
#include "platform/render/material_anim.h"
#include "platform/render/mesh.h"
#include "platform/scene/component.h"

namespace tv {

class Material;

class MeshRenderer : public Component, public Animatable {
  TV_COMPONENT(MeshRenderer)
 public:
  std::vector<std::string> parts;
  std::string material = "Default";
  Color tint;

  FIELDS(parts, material, tint)
  METHODS(Rebuild)

  // Re-reads `parts` and `material`.
  void Rebuild();
  // Builds the mesh now unless it is built: for a hidden renderer first shown mid-run.
  void Prepare() {
    if (!built_) Rebuild();
  }
  // Uses a mesh made in code instead of `parts`.
  void SetMesh(MeshId id);
  MeshId mesh() const { return mesh_; }
  Material* sharedMaterial() const { return material_; }
  bool built() const { return built_; }
  const std::string& error() const { return error_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  int FindAnimProperty(std::string_view name, int& width) override;
  void GetAnimProperty(int slot, float* values) override;
  void SetAnimProperty(int slot, const float* values) override;

 private:
  friend class FrameBuilder;
  MeshId mesh_;
  Material* material_ = nullptr;
  std::string error_;
  MaterialAnimSlots materialSlots_{1};  // slot 0 is the tint
  int group_ = -1;  // the frame builder's draw group, while mesh and material stay the same
  bool inView_ = false;  // the frame builder's cull result for the frame being built
  bool built_ = false;
};

}  // namespace tv
