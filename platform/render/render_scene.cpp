/*
 * Finds or creates the world's RenderScene and gives each pair of mesh and material a group index.
 * GroupFor only appends, so it leaves the indices that renderers remember valid.
 */
#include "platform/render/render_scene.h"

namespace tv {

RenderScene* RenderScene::Find(World& world) { return world.GetSystem<RenderScene>(); }

RenderScene& RenderScene::Of(World& world) {
  if (RenderScene* s = Find(world)) return *s;
  return *static_cast<RenderScene*>(world.AddSystem(std::make_unique<RenderScene>()));
}

int RenderScene::GroupFor(MeshId mesh, Material* material) {
  for (size_t i = 0; i < groups.size(); ++i)
    if (groups[i].mesh == mesh && groups[i].material == material) return static_cast<int>(i);
  groups.push_back({mesh, material, 0, 0, 0});
  return static_cast<int>(groups.size() - 1);
}

}  // namespace tv
