/*
 * Connects the render layer to scene loading in one call: it installs the palette as the lookup
 * for colour names, then registers the component types that scene files may use.
 */
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/demo_motion.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/palette.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_dome.h"

namespace tv {

// The lookup calls Palette() on each query and captures nothing, so no local has to outlive this
// function.
void RegisterRenderComponents() {
  // Scene files may name any colour of the game's palette.
  SetColorNames([](std::string_view name, Color& out) { return Palette().Find(name, out); });
  RegisterComponent<Camera>();
  RegisterComponent<Light>();
  RegisterComponent<MeshRenderer>();
  RegisterComponent<SkyDome>();
  RegisterComponent<CurvedWorld>();
  RegisterComponent<RenderEnvironment>();
  RegisterComponent<ParticleSystem>();
  RegisterComponent<BlobShadow>();
  RegisterComponent<Drift>();
  RegisterComponent<Spin>();
  RegisterComponent<PressTrigger>();
  RegisterComponent<SkyTurn>();
}

}  // namespace tv
