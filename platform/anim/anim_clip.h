#pragma once
// Animation clips: curves on named channels of an object and its children, plus events.
//
// A clip file content/anim/NAME.json:
//   { "length": 0.3, "wrap": "once",
//     "channels": [
//       {"path": "Panel", "property": "localScale", "keys": {"x": [[0, 0.8], [0.3, 1]], "y": [[0, 0.8], [0.3, 1]]}},
//       {"path": "", "property": "alpha", "interp": "linear", "keys": [[0, 0], [0.2, 1]]},
//       {"path": "Panel/Icon", "property": "localEulerAngles", "keys": {"z": [[0, 0, 0, 90], [1, 90]]}}
//     ],
//     "events": [{"time": 0.3, "call": "DeactiveBox"}] }
// Keys are [time, value] or [time, value, inSlope, outSlope]. Transform properties are
// localPosition, localEulerAngles (degrees) and localScale; anything else is looked up on the
// object's Animatable components. The length defaults to the last key or event.
//
// Does not: animate objects outside the player's own tree, or blend in additive layers.

#include "platform/anim/curve.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct AnimChannel {
  std::string path;      // child path below the animated object; empty for the object itself
  std::string property;  // "localPosition", "color", ...
  int part = 0;          // x/r 0, y/g 1, z/b 2, w/a 3
  Curve curve;
};

struct AnimEvent {
  float time = 0.f;
  std::string call;  // a method name, sent to the animated object's components
};

struct AnimClip {
  std::string name;
  float length = 0.f;
  WrapMode wrap = WrapMode::Once;
  std::vector<AnimChannel> channels;
  std::vector<AnimEvent> events;  // sorted by time
};

bool ParseAnimClip(std::string_view text, AnimClip& out, std::string* error);
bool ParseWrapMode(std::string_view name, WrapMode& out);

// Clips by name, loaded from a folder on first use and kept for the process's life.
class AnimClipLibrary {
 public:
  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  // Clips are FOLDER/NAME.json, animator controllers FOLDER/controllers/NAME.json.
  const std::string& folder() const { return folder_; }
  // The clip, or null (with one log line the first time) when its file is missing or bad.
  const AnimClip* Find(std::string_view name);
  // Adds or replaces a clip made in code (tests, tools); the pointer stays valid.
  const AnimClip* Add(AnimClip clip);
  void Clear();

 private:
  std::string folder_ = "content/anim";
  std::vector<std::unique_ptr<AnimClip>> clips_;
  std::vector<std::string> failed_;
};

AnimClipLibrary& AnimClips();

}  // namespace tv
