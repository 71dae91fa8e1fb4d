/*
 * Forwards reads and writes to the clock of the current World, so one must exist before any call
 * here.
 */
#include "platform/scene/time.h"

#include "platform/scene/world.h"

namespace tv {

static Clock& C() { return World::Current()->clock(); }

// A component can use delta() in either hook: inside a fixed step it yields the step length.
float Time::delta() { return C().inFixedStep ? C().fixedDelta : C().delta; }
float Time::unscaledDelta() { return C().unscaledDelta; }
float Time::smoothDelta() { return C().smoothDelta; }
float Time::fixedDelta() { return C().fixedDelta; }
double Time::sinceStart() { return C().sinceStart; }
double Time::unscaledSinceStart() { return C().unscaledSinceStart; }
float Time::scale() { return C().scale; }
// Negative values and NaN both become 0.
void Time::SetScale(float scale) { C().scale = scale >= 0 ? scale : 0; }
float Time::pace() { return C().pace; }
void Time::SetPace(float pace) { C().pace = pace > 0 ? pace : 1; }
int64_t Time::frameCount() { return C().frameCount; }

}  // namespace tv
