#pragma once
// ClipPlayer: plays named clips on its object, one at a time (cross-fades aside).
// See animation.h for the guide. Fields (scene files): clips (bound when enabled),
// clip (played on enable when playOnEnable), unscaledTime.
// Does not: queue clips, or keep playing while disabled.

#include "platform/anim/clip_mixer.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace tv {

class ClipPlayer : public Component {
  TV_COMPONENT(ClipPlayer)
 public:
  std::vector<std::string> clips;
  std::string clip;
  bool playOnEnable = false;
  bool unscaledTime = false;

  // The state of a clip (speed, time, wrap, length), binding it on first use; null when
  // the clip does not exist. Valid until the next clip is bound.
  ClipState* State(std::string_view name);
  bool Play(std::string_view name);  // false when the clip does not exist
  void Play() { Play(clip); }
  bool CrossFade(std::string_view name, float seconds);
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying() const { return mixer_.IsPlaying(); }
  bool IsPlaying(std::string_view name) const { return mixer_.IsPlaying(mixer_.Find(name)); }
  float Length(std::string_view name);  // seconds; 0 when the clip does not exist

  void Step(float dt);  // one frame; the animation step calls it
  ClipMixer& mixer() { return mixer_; }

  void OnEnable() override;
  void OnDisable() override;

  FIELDS(clips, clip, playOnEnable, unscaledTime)
  METHODS(Play, Stop)

 private:
  void Prepare();
  ClipMixer mixer_;
  bool prepared_ = false;
};

}  // namespace tv
