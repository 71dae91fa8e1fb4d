/*
 * Copies the scene's range settings into shared state on creation; later edits to the fields
 * aren't carried over.
 */
#include "world/track_tuning.h"

#include "core/modules.h"
#include "world/barrier_controller.h"

namespace game {

void TrackTuning::OnCreate() {
  Modules.rangeTakeOff = rangeTakeOff;
  ObstacleStartArea() = obstacleStartArea;
  Modules.rangeRunObj = rangeRunObj;
  Modules.rangeHireBack = rangeHireBack;
}

}  // namespace game
