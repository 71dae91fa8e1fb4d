#pragma once
// Small motion components for show scenes (the demo, galleries): things that drift and wrap, spin,
// turn the sky, or react to a tap or key. Game objects have their own behaviour; these only dress a scene.
//
//   {"type": "Drift", "velocity": [0, 0, -8], "wrapFrom": -20, "wrapTo": 140}   // loops along z
//   {"type": "PressTrigger", "target": "Effects/Sparks", "messages": ["Burst", "PlayOneShot"]}       // on tap, Space, Enter
//
// Does not: use physics, or read the game state.

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/handle.h"

namespace tv {

// Moves by `velocity` units per second; past wrapFrom on z it jumps forward by (wrapTo - wrapFrom).
class Drift : public Component {
  TV_COMPONENT(Drift)
 public:
  Vec3 velocity{0, 0, -8};
  float wrapFrom = -20;
  float wrapTo = 140;
  FIELDS(velocity, wrapFrom, wrapTo)
  void OnFrame(float dt) override;
};

// Turns about its own axes, degrees per second.
class Spin : public Component {
  TV_COMPONENT(Spin)
 public:
  Vec3 degreesPerSecond{0, 90, 0};
  FIELDS(degreesPerSecond)
  void OnFrame(float dt) override;
};

// Writes seconds since start x speed into a material's float (the sky's "_Rotation" by default).
class SkyTurn : public Component {
  TV_COMPONENT(SkyTurn)
 public:
  std::string material = "Sky";
  std::string property = "_Rotation";
  float speed = 1;
  FIELDS(material, property, speed)
  void OnFrame(float dt) override;
};

// Sends each of `messages` to `target` when the player taps or presses a key (any, or `key` when
// non-zero), e.g. "Burst" for its particles and "PlayOneShot" for its sound.
class PressTrigger : public Component {
  TV_COMPONENT(PressTrigger)
 public:
  ObjectRef target;
  std::vector<std::string> messages{"Burst"};
  int key = 0;
  FIELDS(target, messages, key)
  void OnFrame(float dt) override;
};

}  // namespace tv
