#pragma once
// The house adverts on screen: the banner strip, the interstitial card and the rewarded reel, built
// from the templates AdBanner, AdInterstitial and AdReel and moved on by the provider each frame.
//
// Template layout the code relies on (names of children):
//   AdBanner:       Slides/<one child per slide>
//   AdInterstitial: Card/Cards/<one child per card>, Countdown (an AdCountdown below it), ButtonClose (Button)
//   AdReel:         Track/Dashes/*, Track/Coins/*, Track/Crates/*, Track/Runner (with child Board),
//                   Captions/<one child per part of the reel>, Countdown/Label (AdCountdown + Text),
//                   Countdown/Done (shown instead of the label once the reward is earned),
//                   Progress/Fill (Image), ButtonClose (Button)
// A missing child only leaves that part still; nothing fails.
//
// Does not: decide when an advert opens or closes (HouseAdverts does), or read input itself.

#include <functional>
#include <string>

#include "platform/scene/component.h"

namespace tv {
class World;
class SceneObject;
}  // namespace tv

namespace tv::ads {

// A countdown label: `format` with "{s}" replaced by whole seconds left; `doneText` once at zero.
class AdCountdown : public Component {
  TV_COMPONENT(AdCountdown)
 public:
  std::string format = "{s}";
  std::string doneText;
  FIELDS(format, doneText)
  // Sets the Text of its object; seconds are rounded up, so "1" shows until the very end.
  void Show(double secondsLeft);

 private:
  int shown_ = -1;
  std::string shownFormat_;
};

void RegisterAdvertComponents();

namespace house {

// Instantiates a template under `parent`; null (one log line) when the template is missing.
SceneObject* Open(World& world, const char* templateName, SceneObject* parent);
// Shows child `index` (modulo their count) of `holder` and hides the others; returns the count.
int ShowOne(SceneObject* holder, int index);
// Wires every button named ButtonClose below `view` to `onClose`.
void WireClose(SceneObject* view, std::function<void()> onClose);

void StepInterstitial(SceneObject* view, double shownFor, float closableAfter);
// The reel at `t` seconds of `length`; `rewarded` once the end was reached.
void StepReel(SceneObject* view, double t, float length, bool rewarded);

}  // namespace house
}  // namespace tv::ads
