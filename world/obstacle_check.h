#pragma once
// Load-time checks of an obstacle piece as a chunk places it, so bad content stops the game with its
// line instead of misbehaving in a run.
//
//   std::string why;
//   if (!game::CheckObstaclePiece(*proto, laneX, &why)) return Fail(line, why);
//
// A piece fails when a collider's parentBarrier carries no BarrierController (unless the collider is
// never cleared), when its objectOther carries neither an obstacle nor pickups, or when an obstacle's
// collider reaches past the kerbs (outside the three lanes).
// Does not: check decorations, or look at pickups' own content.

#include <string>

namespace tv {
class SceneObject;
}

namespace game {

// `laneX`: where the piece will stand (its template sits at the origin).
bool CheckObstaclePiece(const tv::SceneObject& piece, float laneX, std::string* reason);

}  // namespace game
