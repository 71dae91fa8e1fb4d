#pragma once
// Lets scene files name the online screens' components (rival loader and panel, leaderboards, duel).
namespace game {
void RegisterOnlineComponents();
}
