// The play-your-way options of the profile: practice speed, reduced motion, tap zones, larger text,
// and the player's keys and pad buttons.
#include <string>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "platform/input/key_bindings.h"
#include "platform/ui/graphics.h"

namespace game {
namespace {

int LoadChoice(const char* key, std::initializer_list<int> allowed, int fallback) {
  const std::string text = SaveLoadData::LoadData(key, true);
  if (text.empty()) return fallback;
  const int value = ModulesState::IntParseFast(text);
  for (int a : allowed)
    if (a == value) return value;
  return fallback;  // damaged or hand-edited: the default, and the stored text left until a change
}

}  // namespace

void ModulesState::SavePlayOptions() {
  SaveLoadData::SaveData("SavePracticeSpeed", std::to_string(practiceSpeed), true);
  SaveLoadData::SaveData("SaveReducedMotion", std::to_string(reducedMotion), true);
  SaveLoadData::SaveData("SaveTapZones", std::to_string(tapZones), true);
  SaveLoadData::SaveData("SaveLargeText", std::to_string(largeText), true);
  SaveLoadData::SaveData("SaveKeyBindings", tv::CurrentBindings().Serialize(), true);
}

void ModulesState::LoadPlayOptions() {
  practiceSpeed = LoadChoice("SavePracticeSpeed", {70, 85, 100}, 100);
  reducedMotion = LoadChoice("SaveReducedMotion", {0, 1}, 0);
  tapZones = LoadChoice("SaveTapZones", {0, 1}, 0);
  largeText = LoadChoice("SaveLargeText", {0, 1}, 0);
  tv::KeyBindings read;
  read.Parse(SaveLoadData::LoadData("SaveKeyBindings", true));  // missing or damaged: the defaults
  tv::CurrentBindings() = read;
  ApplyPlayOptions();
}

void ModulesState::ApplyPlayOptions() const { tv::ui::SetTextScale(largeText >= 1 ? 1.2f : 1.f); }

}  // namespace game
