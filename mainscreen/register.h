#pragma once
// Registers the main screen's component types, so scene files can name them.

namespace game {

void RegisterMainScreenComponents();

}  // namespace game
