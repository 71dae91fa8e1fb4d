#pragma once
// The world's component types (terrain pool, chunk information, terrain streamer), for scene files.

namespace game {

void RegisterWorldComponents();

}  // namespace game
