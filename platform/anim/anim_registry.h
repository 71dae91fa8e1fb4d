#pragma once
// The list of animation components that are enabled, stepped once a frame.
// Does not: own the components; they add themselves on enable and leave on disable.

namespace tv {

class Component;

struct AnimStepEntry {
  Component* owner = nullptr;
  void (*step)(Component* owner, float dt, float unscaledDt) = nullptr;
};

void AddAnimated(Component* owner, void (*step)(Component*, float, float));
void RemoveAnimated(Component* owner);

}  // namespace tv
