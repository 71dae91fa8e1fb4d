#pragma once
// Readies every renderer of the world now, hidden ones included: meshes built from their parts and
// particle pools sized, so an object first shown mid-run (an obstacle's other look, a pickup, a
// chunk seen for the first time) only joins the drawing.
//
//   tv::PrepareRenderers(world);   // at load, once the pools of the level exist
//
// Does not: touch renderers already built, or load what the renderers do not name. It walks the
// whole world: at load only.

#include <cstddef>

namespace tv {

class SceneObject;
class World;

// Answers how many renderers it readied.
std::size_t PrepareRenderers(World& world);
// The same for one object and everything under it, hidden or not: an object made after load (a
// screen's model) readied before it is first shown.
std::size_t PrepareRenderers(SceneObject& root);

}  // namespace tv
