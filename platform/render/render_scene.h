#pragma once
// The per-world list of what the renderer draws, kept up to date by the components' enable and disable
// hooks, so a frame walks only live renderers instead of the whole object tree.
//
//   tv::RenderScene& scene = tv::RenderScene::Of(world);   // made on first use
//
// Does not: draw, or own any component.

#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/scene/world.h"

namespace tv {

class Camera;
class Light;
class MeshRenderer;
class Material;
class ParticleSystem;
class SkyDome;
class CurvedWorld;

class RenderScene final : public WorldSystem {
 public:
  static RenderScene& Of(World& world);
  static RenderScene* Find(World& world);

  template <class T>
  static void AddTo(std::vector<T*>& list, T* item) {
    for (T* t : list)
      if (t == item) return;
    list.push_back(item);
  }
  template <class T>
  static void RemoveFrom(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) {
        list[i] = list.back();
        list.pop_back();
        return;
      }
  }

  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<MeshRenderer*> renderers;
  std::vector<ParticleSystem*> particles;
  std::vector<SkyDome*> skies;
  std::vector<CurvedWorld*> bends;
  float aspect = 0;  // width over height of the last frame built; 0 before the first

  // Draw groups: one per (mesh, material) ever seen in this world; renderers remember theirs.
  struct Group {
    MeshId mesh;
    Material* material;
    uint32_t count;  // this frame
    uint32_t first;
    uint32_t fill;
    Vec3 centre;   // the mesh's bounding sphere in its own space, refreshed each frame for culling
    float radius;
  };
  std::vector<Group> groups;
  int GroupFor(MeshId mesh, Material* material);
};

}  // namespace tv
