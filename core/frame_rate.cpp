/*
 * Turns the settings in Modules into engine requests: StepFrameRate picks the next mode,
 * SetBatteryMode swaps the effects level, and both go through ApplyFrameRate.
 */
#include "core/frame_rate.h"

#include "core/modules.h"
#include "platform/render/frame_pacing.h"
#include "platform/render/particle_system.h"

namespace game {

namespace {
constexpr int kLowEffects = 2;  // Modules.reducedEffect: 0 High, 1 Medium, 2 Low
}

int ChosenFrameRate() { return Modules.batteryMode >= 1 ? kBatteryFrameRate : Modules.frameRate; }

void ApplyFrameRate() {
  tv::RequestFrameRate(ChosenFrameRate());
  tv::ParticleSystem::SetOffscreenCulling(Modules.batteryMode >= 1);
}

void SetBatteryMode(bool on) {
  // Only a real switch remembers the level; otherwise a second call with on would replace a
  // remembered Medium (1) with Low (2).
  if (on && Modules.batteryMode < 1) {
    Modules.effectBeforeBattery = Modules.reducedEffect;
    Modules.reducedEffect = kLowEffects;
  } else if (!on && Modules.batteryMode >= 1 && Modules.reducedEffect == kLowEffects) {
    Modules.reducedEffect = Modules.effectBeforeBattery;
  }
  Modules.batteryMode = on ? 1 : 0;
  ApplyFrameRate();
}

void StepFrameRate() {
  if (Modules.batteryMode >= 1) {
    // Set before SetBatteryMode, which applies the rate at once and would otherwise request the
    // old one first.
    Modules.frameRate = 30;
    SetBatteryMode(false);
  } else if (Modules.frameRate == 30) {
    Modules.frameRate = 60;
  } else if (Modules.frameRate == 60) {
    Modules.frameRate = 120;
  } else {
    // Modules.frameRate is left alone here, so 120 stays stored beneath the battery mode.
    SetBatteryMode(true);
  }
  ApplyFrameRate();
  Modules.SaveSettingValue();
}

}  // namespace game
