#include "platform/ui/scroll_motion.h"

#include <algorithm>
#include <cmath>

namespace tv::ui {

namespace {
// Past an edge the content follows the finger less and less, never more than one view further.
float Rubber(float overshoot, float view) {
  if (view <= 0) return 0;
  const float sign = overshoot < 0 ? -1.f : 1.f;
  const float o = std::fabs(overshoot);
  return sign * (1 - 1 / (o * 0.55f / view + 1)) * view;
}
}  // namespace

void ScrollAxis::BeginDrag() {
  dragging = true;
  velocity = 0;
  springVelocity_ = 0;
  // Start from where the content is shown, undoing the rubber band if it is past an edge.
  const float clamped = std::clamp(position, 0.f, MaxPosition());
  float raw = position;
  if (edges == ScrollEdges::Elastic && position != clamped) {
    // Invert Rubber: shown = (1 - 1/(o*k/v+1)) v  =>  o = v/k * (1/(1 - shown/v) - 1)
    const float shown = std::fabs(position - clamped);
    const float frac = std::min(shown / std::max(viewSize, 1e-3f), 0.999f);
    raw = clamped + (position < clamped ? -1.f : 1.f) * viewSize / 0.55f * (1 / (1 - frac) - 1);
  }
  dragRaw_ = raw;
}

void ScrollAxis::Drag(float delta, float dt) {
  if (!dragging) BeginDrag();
  dragRaw_ -= delta;
  const float before = position;
  const float clamped = std::clamp(dragRaw_, 0.f, MaxPosition());
  switch (edges) {
    case ScrollEdges::Unrestricted:
      position = dragRaw_;
      break;
    case ScrollEdges::Clamped:
      position = clamped;
      dragRaw_ = clamped;
      break;
    case ScrollEdges::Elastic:
      position = clamped + Rubber(dragRaw_ - clamped, viewSize);
      break;
  }
  if (dt > 0) {
    // Smooth the finger's speed a little so one jittery frame does not fling the list.
    const float v = (position - before) / dt;
    velocity = velocity == 0 ? v : velocity + (v - velocity) * 0.5f;
  }
}

void ScrollAxis::EndDrag() {
  dragging = false;
  if (!inertia) velocity = 0;
}

void ScrollAxis::Update(float dt) {
  if (dragging || dt <= 0) return;
  const float maxPos = MaxPosition();
  const float clamped = std::clamp(position, 0.f, maxPos);
  if (edges == ScrollEdges::Elastic && position != clamped) {
    // Critically damped spring back to the edge.
    const float omega = 2 / std::max(elasticity, 1e-3f);
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = position - clamped;
    const float temp = (springVelocity_ + omega * change) * dt;
    springVelocity_ = (springVelocity_ - omega * temp) * e;
    position = clamped + (change + temp) * e;
    velocity = 0;
    if (std::fabs(position - clamped) < 0.01f) {
      position = clamped;
      springVelocity_ = 0;
    }
    return;
  }
  springVelocity_ = 0;
  if (velocity != 0) {
    position += velocity * dt;
    velocity *= std::pow(decelerationRate, dt);
    if (std::fabs(velocity) < 1) velocity = 0;
    if (edges == ScrollEdges::Clamped) {
      const float c = std::clamp(position, 0.f, maxPos);
      if (c != position) velocity = 0;
      position = c;
    } else if (edges == ScrollEdges::Elastic && (position < 0 || position > maxPos)) {
      // Inertia runs into an edge: stop and let the spring take over next frame.
      springVelocity_ = velocity;
      velocity = 0;
    }
  }
}

void ScrollAxis::Wheel(float delta) {
  if (dragging) return;
  position = std::clamp(position + delta, 0.f, MaxPosition());
  velocity = springVelocity_ = 0;
}

void ScrollAxis::SetNormalized(float t) {
  position = MaxPosition() * std::clamp(t, 0.f, 1.f);
  velocity = springVelocity_ = 0;
}

float ScrollAxis::Normalized() const {
  const float m = MaxPosition();
  return m > 0 ? std::clamp(position / m, 0.f, 1.f) : 0;
}

}  // namespace tv::ui
