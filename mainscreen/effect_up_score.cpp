#include "mainscreen/effect_up_score.h"

#include "mainscreen/screen_widgets.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/graphics.h"

namespace game {

void EffectUpScore::OnFirstFrame() {
  if (started_) return;
  started_ = true;
  timeHalfEffect_ = timeEffect / 2;
  if (auto* t = object().Get<tv::ui::Text>()) {
    oldColor_ = t->color;
    oldSize_ = t->fontSize;
  }
}

void EffectUpScore::StartEffect(float score) {
  OnFirstFrame();  // a start before the first frame still knows the text's own look
  const float half = static_cast<float>(timeHalfEffect_ > 0 ? timeHalfEffect_ : 1);
  scoreNew_ = score;
  stepScore_ = timeEffect > 0 ? score / static_cast<float>(timeEffect) : score;
  stepColor_ = {(colorEffect.r - oldColor_.r) / half, (colorEffect.g - oldColor_.g) / half,
                (colorEffect.b - oldColor_.b) / half, (colorEffect.a - oldColor_.a) / half};
  stepSize_ = static_cast<float>(addSizeFont) / half;
  scoreRun_ = 0;
  runTime_ = 0;
  runUp_ = true;
  mesEffect_ = true;
  // The count shows from 0 at once: a frame drawn before the first step would show the number the text
  // held before (the last run's score on a result screen that opens again).
  SetNumber(object().ref(), 0);
}

void EffectUpScore::OnFixedStep() {
  if (!mesEffect_) return;
  auto* t = object().Get<tv::ui::Text>();
  if (!t) return;
  const tv::ObjectRef self = object().ref();
  scoreRun_ += stepScore_;
  SetNumber(self, tv::RoundToInt(scoreRun_));
  if (runTime_ < timeHalfEffect_) {
    runTime_ += 1;
    const float sign = runUp_ ? 1.f : -1.f;
    tv::Color& c = t->color;
    c = {c.r + sign * stepColor_.r, c.g + sign * stepColor_.g, c.b + sign * stepColor_.b, c.a + sign * stepColor_.a};
    t->fontSize = static_cast<float>(tv::RoundToInt(t->fontSize + sign * stepSize_));
  } else if (runUp_) {
    runUp_ = false;
    runTime_ = 0;
  } else {
    mesEffect_ = false;
    SetNumber(self, tv::RoundToInt(scoreNew_));
    t->color = oldColor_;
    t->fontSize = static_cast<float>(tv::RoundToInt(oldSize_));
  }
}

}  // namespace game
