#pragma once
// Registers the meta screens' component types (runner and hoverboard screen, high score, shop, boxes,
// packs), so scene and template files can name them.

namespace game {

void RegisterMetaComponents();

}  // namespace game
