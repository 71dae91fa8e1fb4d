#pragma once
// DeviceHints: the guide's line, the menu's "tap to play" and the run's item buttons speak to the device
// the player used last
// (tv::Input::lastDevice): a swipe, a double tap or a tap to a finger or a mouse, the keys bound to
// the move to a keyboard ("Press A / ←"), the pad buttons to a gamepad ("Press D-pad ←"). On the main
// camera beside MainGameLanguage:
//
//   {"type": "DeviceHints"}                              // in MainGame.json, after MainGameLanguage
//   game::GuideHint(2, tv::InputDevice::Keyboard, tv::CurrentBindings());   // "Press W / ↑"
//
// After each frame's updates it compares what its texts were made for (the guide's step, the device,
// the language, the bindings) and the texts the widgets show, and writes them again only when one
// changed: a step the runner just took, a new device, a language change or a remap shows in the same
// frame, and a steady frame costs a few comparisons and no allocation.
// The head-start and score-booster buttons show the key or pad button that presses them, small at
// their foot, to a keyboard or pad player while a press would use one (nothing to a finger).
// Does not: advance the guide (the runner and the head-start button do, whatever device moved it), or
// touch the guide's texts outside its steps that ask for a move (the closing "Let's go!" stays).

#include <string>

#include "platform/input/input.h"
#include "platform/input/key_bindings.h"
#include "platform/scene/component.h"

namespace game {

// The guide's line for a step that asks for a move: 0..3 left, right, up, down, 4 the hoverboard,
// 5 the head start's button (Enter or A press it then); "" for any other step. -1: the current language.
std::string GuideHint(int step, tv::InputDevice device, const tv::KeyBindings& bindings, int language = -1);
// The menu's prompt to start a run.
std::string StartHint(tv::InputDevice device, int language = -1);
// What a run's item button shows of the key or pad button that presses it ("Q", "LB"); "" to a finger.
std::string ItemKeyHint(tv::BoundAction action, tv::InputDevice device, const tv::KeyBindings& bindings,
                        int language = -1);

class DeviceHints : public tv::Component {
  TV_COMPONENT(DeviceHints)
 public:
  // At creation too, so the main scene's first texts are those its glyphs are drawn for at load.
  void OnCreate() override { OnAfterFrame(0); }
  void OnAfterFrame(float dt) override;

 private:
  // What a widget's text was made for, and the text.
  struct Made {
    int step = -1;
    int device = -1;
    int language = -1;
    tv::KeyBindings bindings;
    std::string text;
  };
  void Follow(tv::SceneObject* widget, Made& made, int step);
  void FollowItemKey(tv::SceneObject& button);

  Made guide_, start_, headStart_, booster_;
};

}  // namespace game
