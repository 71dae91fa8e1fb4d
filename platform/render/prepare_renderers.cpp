/*
 * Gathers the mesh renderers and particle systems found under a set of root objects, then calls
 * Prepare on each. Both public overloads share one template: the first passes the world's roots,
 * the second a one-element array holding the given object.
 */
#include "platform/render/prepare_renderers.h"

#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace tv {

namespace {
template <class Roots>
std::size_t PrepareUnder(const Roots& roots) {
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleSystem*> particles;
  for (SceneObject* root : roots) {
    root->GetAllInChildren(meshes, true);
    root->GetAllInChildren(particles, true);
  }
  for (MeshRenderer* m : meshes) m->Prepare();
  for (ParticleSystem* p : particles) p->Prepare();
  // Counts each component visited, whether or not Prepare still had work to do on it.
  return meshes.size() + particles.size();
}
}  // namespace

std::size_t PrepareRenderers(World& world) { return PrepareUnder(world.roots()); }

std::size_t PrepareRenderers(SceneObject& root) {
  SceneObject* one[] = {&root};
  return PrepareUnder(one);
}

}  // namespace tv
