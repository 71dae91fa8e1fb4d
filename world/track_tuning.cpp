#include "world/track_tuning.h"

#include "core/modules.h"

namespace game {

void TrackTuning::OnCreate() {
  Modules.rangeTakeOff = rangeTakeOff;
  Modules.rangeRunObj = rangeRunObj;
  Modules.rangeHireBack = rangeHireBack;
}

}  // namespace game
