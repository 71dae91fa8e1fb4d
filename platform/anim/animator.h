#pragma once
// Animator: a state machine of clips driven by named triggers.
//
// A controller file content/anim/controllers/NAME.json:
//   { "entry": "Hidden",
//     "states": [ {"name": "Hidden", "clip": "DialogHidden"},
//                 {"name": "Open", "clip": "DialogOpen", "speed": 1},
//                 {"name": "Shown"},                                  // no clip: holds the pose
//                 {"name": "Close", "clip": "DialogClose"} ],
//     "transitions": [ {"from": "any", "trigger": "TriOpen", "to": "Open"},
//                      {"from": "Open", "exit": true, "to": "Shown"},   // after one pass of the clip
//                      {"from": "any", "trigger": "TriClose", "to": "Close", "fade": 0.1} ] }
// Transitions are tried in file order, one a frame; "exit" waits for the state's clip to
// have played through (or "exitTime" passes of it). A trigger waits until a transition uses
// it; enabling the animator starts again at the entry state with no trigger set. Clips that
// do not loop hold their last pose while their state lasts.
//
// Does not: have float or bool parameters, layers, or blend trees.

#include "platform/anim/clip_mixer.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace tv {

struct AnimatorController {
  struct State {
    std::string name;
    std::string clip;  // empty: a state without motion
    float speed = 1.f;
  };
  struct Transition {
    int from = -1;     // -1: from any state
    int to = 0;
    int trigger = -1;  // -1: none
    bool exit = false;
    float exitTime = 1.f;  // in passes of the source state's clip
    float fade = 0.f;
  };
  std::string name;
  int entry = 0;
  std::vector<State> states;
  std::vector<Transition> transitions;
  std::vector<std::string> triggers;
};

bool ParseAnimatorController(std::string_view text, AnimatorController& out, std::string* error);
// Controllers by name from content/anim/controllers, loaded once; null (one log line) on failure.
const AnimatorController* FindAnimatorController(std::string_view name);
// Adds or replaces a controller made in code (tests).
const AnimatorController* AddAnimatorController(AnimatorController controller);

class Animator : public Component {
  TV_COMPONENT(Animator)
 public:
  std::string controller;
  float speed = 1.f;
  bool unscaledTime = false;

  void SetTrigger(std::string_view trigger);
  void ResetTrigger(std::string_view trigger);
  std::string_view currentState() const;
  bool IsInState(std::string_view state) const { return currentState() == state; }
  float stateTime() const { return stateTime_; }                // seconds in the current state
  float normalizedStateTime() const;                            // passes of the state's clip
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  // Finds the controller and binds its clips now, as the first enable would: a hidden object that
  // is shown mid-run (a pooled effect) can be made ready at load. Again only if the controller changed.
  void Prepare();

  FIELDS(controller, speed, unscaledTime)

 private:
  void Enter(int state, float fade);
  const AnimatorController* def_ = nullptr;
  std::string boundController_;
  ClipMixer mixer_;
  std::vector<int> stateClip_;   // mixer state of each controller state, -1 without a clip
  std::vector<char> pending_;    // one flag per trigger
  int current_ = -1;
  float stateTime_ = 0.f;
};

}  // namespace tv
