/*
 * Supplies components whose lifecycle hooks append label-prefixed lines to one log, while the
 * per-frame hooks only bump counters. A test steps a World and then reads the log or the counters.
 * The log is a static that outlives the worlds, so lines from an earlier test stay until someone
 * clears it.
 */
#pragma once
// Components that record what happened to them, for the scene layer's tests.
#include <string>
#include <vector>

#include "platform/scene/world.h"

namespace tv::testing {

inline std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

class Recorder : public Component {
  TV_COMPONENT(Recorder)
 public:
  std::string label = "r";
  int ticks = 0;
  int fixedTicks = 0;
  ObjectRef other;
  void OnCreate() override { Log().push_back(label + ".create"); }
  void OnEnable() override { Log().push_back(label + ".enable"); }
  void OnDisable() override { Log().push_back(label + ".disable"); }
  void OnFirstFrame() override { Log().push_back(label + ".first"); }
  void OnFrame(float) override { ++ticks; }
  void OnFixedStep() override { ++fixedTicks; }
  void OnDestroy() override { Log().push_back(label + ".destroy"); }
  void Ping() { Log().push_back(label + ".ping"); }
  // Destroy moves the object to the world's graveyard, which EndFrame empties, so this component
  // still exists when the call returns.
  void DestroySelf() { object().world().Destroy(&object()); }
  void DestroyOther() { object().world().Destroy(other.get()); }
  FIELDS(label, ticks, other)
  METHODS(Ping, DestroySelf, DestroyOther)
};

// A component with no per-frame hooks at all.
class Quiet : public Component {
  TV_COMPONENT(Quiet)
 public:
  int value = 0;
  Ref<Recorder> recorder;
  std::vector<ObjectRef> many;
  Color tint;
  FIELDS(value, recorder, many, tint)
};

inline void RegisterTestComponents() {
  RegisterComponent<Recorder>();
  RegisterComponent<Quiet>();
}

}  // namespace tv::testing
