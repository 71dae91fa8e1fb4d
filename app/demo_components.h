#pragma once
// A few small components for the "Clockwork" scene, which exercises objects, timers and tasks from the
// command line before the game's own scenes exist, and for the app's own tests.

namespace app {
void RegisterDemoComponents();
}
