#pragma once
// Lets scene files name the localisation's components (language pass, label sizing, dialogs).
namespace game {
void RegisterLocalisationComponents();
}
