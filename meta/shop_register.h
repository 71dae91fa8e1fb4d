#pragma once
// Registers the shop's component types (item shop and upgrades, mystery box, packs, free rewards).

namespace game {

void RegisterShopComponents();

}  // namespace game
