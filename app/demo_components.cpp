#include "app/demo_components.h"

#include "platform/scene/random.h"
#include "platform/scene/world.h"

namespace app {
namespace {

// Turns its object around the vertical axis.
class Spinner : public tv::Component {
  TV_COMPONENT(Spinner)
 public:
  float degreesPerSecond = 90;
  void OnFrame(float dt) override { transform().Rotate({0, degreesPerSecond * dt, 0}); }
  FIELDS(degreesPerSecond)
};

// Switches a target object on and off on a repeating timer and counts the flips.
class Blinker : public tv::Component {
  TV_COMPONENT(Blinker)
 public:
  tv::ObjectRef target;
  float period = 0.5f;
  int flips = 0;
  void OnFirstFrame() override { InvokeRepeating("Flip", period, period); }
  void Flip() {
    if (tv::SceneObject* t = target.get()) t->SetActive(!t->activeSelf());
    ++flips;
  }
  FIELDS(target, period, flips)
  METHODS(Flip)
};

// Drops a crate every `interval` seconds from a task, and lets each fall away after `life` seconds.
class CrateDropper : public tv::Component {
  TV_COMPONENT(CrateDropper)
 public:
  float interval = 1;
  float life = 2.5f;
  int dropped = 0;
  void OnFirstFrame() override { StartTask(Drop()); }
  tv::Task Drop() {
    for (;;) {
      co_await tv::Seconds(interval);
      tv::SceneObject* crate = object().world().CreateObject("Crate" + std::to_string(dropped), &object());
      crate->transform().SetLocalPosition({tv::Random::Range(-2.f, 2.f), 5, 0});
      object().world().Destroy(crate, life);
      ++dropped;
    }
  }
  FIELDS(interval, life, dropped)
};

}  // namespace

void RegisterDemoComponents() {
  tv::RegisterComponent<Spinner>();
  tv::RegisterComponent<Blinker>();
  tv::RegisterComponent<CrateDropper>();
}

}  // namespace app
