#pragma once
// FrameRateRow: the settings dialog's frame rate row (content/templates/SettingFrameRate.json): its
// label, and a button that steps 30 -> 60 -> 120 frames a second -> battery saver -> 30. The choice
// applies at once and is saved (core/frame_rate.h); the dialog's effects level is shown anew, since
// the battery saver changes it.
//
//   {"name": "FrameRate", "template": "SettingFrameRate"}      // a row of the dialog's Panel
//
// In a right-to-left language the row reads from the right: its label and button swap sides.
// Does not: pace frames, or keep any state of its own (the game state has it).

#include <string>

#include "localisation/mirrored_rows.h"
#include "platform/scene/component.h"

namespace game {

// "60 FPS" in the current language, or the battery saver's name.
std::string FrameRateValueText();

class FrameRateRow : public tv::Component {
  TV_COMPONENT(FrameRateRow)
 public:
  tv::ObjectRef textFrameRate, valueFrameRate;
  FIELDS(textFrameRate, valueFrameRate)
  METHODS(ButtonFrameRate, Refresh)

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  void ButtonFrameRate();
  void Refresh();

 private:
  MirroredRows rows_;  // right to left, the label and button swap sides
  int listener_ = 0;
};

}  // namespace game
