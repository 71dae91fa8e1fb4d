#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/demo_motion.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky_dome.h"

namespace tv {

void RegisterRenderComponents() {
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
