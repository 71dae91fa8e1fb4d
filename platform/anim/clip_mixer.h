#pragma once
// ClipMixer: plays and cross-fades clips on one object tree. The clip player and the
// animator components are thin layers over it; it can be used on its own in tests.
//
//   tv::ClipMixer m;
//   m.Attach(object);
//   int run = m.FindOrBind("aniRunNormal");      // binds the clip's channels once
//   m.state(run).speed = 1.75f; m.state(run).wrap = tv::WrapMode::Loop;
//   m.Play(run);                                  // stops the others
//   m.CrossFade(m.FindOrBind("aniJump"), 0.1f);   // blends over 0.1 s
//   m.Advance(dt);                                // times, weights, pose, then events
//
// Binding allocates; Play, CrossFade and Advance do not.
// Does not: own the clips (the library does), or call events itself: Advance queues them
// and the owner sends them (see TakeEvents), so an event may safely disable the owner.

#include "platform/anim/anim_clip.h"
#include "platform/anim/animatable.h"
#include "platform/scene/handle.h"

#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace tv {

class Component;

class SceneObject;

struct ClipState {
  const AnimClip* clip = nullptr;
  float time = 0.f;     // seconds of play; wrapped into the clip when sampled
  float speed = 1.f;
  WrapMode wrap = WrapMode::Once;
  float weight = 0.f;
  bool enabled = false;  // playing

  float length() const { return clip ? clip->length : 0.f; }
  float normalizedTime() const { return length() > 0.f ? time / length() : 1.f; }
  void SetNormalizedTime(float n) { time = n * length(); }

 private:
  friend class ClipMixer;
  float fadeRate = 0.f;  // weight per second
  bool fresh = false;    // events at time 0 still to come
  std::uint32_t firstChannel = 0, channelCount = 0;
};

class ClipMixer {
 public:
  void Attach(SceneObject* root);
  SceneObject* root() const { return root_.get(); }

  int Bind(const AnimClip* clip);  // the clip's state index; -1 for null
  int Find(std::string_view clipName) const;
  int FindOrBind(std::string_view clipName);  // through the clip library
  ClipState& state(int index) { return states_[static_cast<std::size_t>(index)]; }
  const ClipState& state(int index) const { return states_[static_cast<std::size_t>(index)]; }
  int stateCount() const { return static_cast<int>(states_.size()); }

  // Play stops every other clip; a clip that was not playing starts from time 0.
  void Play(int index);
  void CrossFade(int index, float seconds);
  void Stop(int index);  // rewinds; the pose stays where it is
  void StopAll();
  bool IsPlaying() const;
  bool IsPlaying(int index) const;

  void Advance(float dt);

  struct Event {
    ObjectRef target;
    const std::string* call;
  };
  // Events that came due in the last Advance, in time order; cleared by the next Advance.
  std::span<const Event> TakeEvents() const { return {events_.data(), eventCount_}; }
  // Sends this frame's events on behalf of `owner`, stopping as soon as one hides or destroys it.
  void SendEvents(Component& owner) const;

 private:
  enum class Target : std::uint8_t { Position, Euler, Scale, Custom };
  struct Prop {
    ObjectRef object;
    Target target = Target::Custom;
    Animatable* animatable = nullptr;
    int slot = 0;
    int width = 3;
    float sum[4] = {}, weight[4] = {};
  };
  struct Channel {
    std::uint32_t prop;
    int part;
    const Curve* curve;
  };

  void Read(Prop& p, float* v) const;
  void Write(Prop& p, const float* v) const;
  void QueueEvents(const ClipState& s, float from, float to);

  ObjectRef root_;
  std::vector<ClipState> states_;
  std::vector<Prop> props_;
  std::vector<Channel> channels_;
  std::array<Event, 32> events_{};
  std::size_t eventCount_ = 0;
};

}  // namespace tv
