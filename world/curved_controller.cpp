#include "world/curved_controller.h"

#include "core/modules.h"
#include "platform/render/render_settings.h"
#include "platform/scene/scene_object.h"

namespace game {

void CurvedController::OnCreate() {
  if (Modules.curvedWorld == 0) object().SetActive(false);  // the settings switch it on later
  myCurved_ = object().Get<tv::CurvedWorld>();
}

float CurvedController::Draw(tv::Vec2 range) {
  random_ = random_ * 1664525u + 1013904223u;  // its own stream: the run's draws stay as they are
  const float u = static_cast<float>(random_ >> 8) / static_cast<float>((1u << 24) - 1);
  return range.x + (range.y - range.x) * u;
}

void CurvedController::Walk(float& value, float upper, float lower, tv::Vec2 range, Channel& c) {
  if (!c.mesRun) {
    c.value = Draw(range) * Modules.speedGame;
    c.mesRun = true;
    return;
  }
  value += c.value;
  if (value > upper) {
    value = upper;
    c.mesRun = false;
  } else if (value < lower) {
    value = lower;
    c.mesRun = false;
  }
}

void CurvedController::OnFixedStep() {
  // Reduced motion holds the world's bend where it is: no sway.
  if (!myCurved_ || Modules.statusGame != StatusGame::play || Modules.reducedMotion >= 1) return;
  Walk(myCurved_->bendX, maxXBend, minXBend, speedXBend, channels_[0]);
  Walk(myCurved_->bendY, maxYBend, minYBend, speedYBend, channels_[1]);
  Walk(myCurved_->biasX, maxXBias, minXBias, speedXBias, channels_[2]);
  Walk(myCurved_->biasY, maxYBias, minYBias, speedYBias, channels_[3]);
}

}  // namespace game
