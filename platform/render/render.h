#pragma once
// The render layer, as game content and game code see it.
//
//   tv::RegisterRenderComponents();   // once at start-up, so scene files can name the components below
//
//   Camera          the eye (camera.h)           MeshRenderer  a low-poly mesh + material (mesh_renderer.h)
//   Light           the sun (light.h)            SkyDome       gradient sky with rotation (sky_dome.h)
//   CurvedWorld     the world bend (render_settings.h)   RenderEnvironment  fog and ambient of a scene
//   ParticleSystem  bursts and streams (particle_system.h)   BlobShadow  a shadow kept on the ground (blob_shadow.h)
//   Materials()     shared looks by name (material.h)    Palette()  the game's colours (palette.h)
//   MeshBuilder     primitives in code (mesh_builder.h), parts texts in content (mesh_parts.h)
//
// A scene file entry that draws a parked van and its shadow:
//   {"name": "Van", "position": [1.5, 0, 20], "components": [{"type": "MeshRenderer", "parts": [
//      "bevelbox size=1.8,1.6,4 at=0,1.1,0 color=van bevel=0.15",
//      "cylinder size=0.8,0.8,0.4 at=-0.9,0.4,1.2 rot=0,0,90 color=tyre sides=8"]}],
//    "children": [{"name": "Shadow", "components": [{"type": "MeshRenderer", "material": "Shadow",
//      "parts": ["blob size=2.4,1,4.6 at=0,0.03,0"]}]}]}
//
// The presenter (presenter.h) draws the world; the null presenter of headless runs draws nothing but
// the components still run (particles move, materials change), so a headless run matches a windowed one.
// Does not: draw anything itself, or need a GPU for any of its components.

namespace tv {

void RegisterRenderComponents();

}  // namespace tv
