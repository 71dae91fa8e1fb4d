/*
 * Turns a weighted mix of clips into one pose per frame on an object tree. Binding resolves a
 * clip's channels once into shared property entries, so that clips driving the same property add
 * up in one place. Each step clears those sums, lets the playing clips add their weighted samples,
 * then blends and writes back the properties that received weight. Events are queued while time
 * advances and sent by a separate call. Attaching drops the bound clips, and with them the meaning
 * of earlier state indices.
 */
#include "platform/anim/clip_mixer.h"

#include "platform/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {

void ClipMixer::Attach(SceneObject* root) {
  root_ = ObjectRef(root);
  states_.clear();
  props_.clear();
  channels_.clear();
  eventCount_ = 0;
}

int ClipMixer::Find(std::string_view clipName) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].clip->name == clipName) return static_cast<int>(i);
  }
  return -1;
}

int ClipMixer::FindOrBind(std::string_view clipName) {
  const int found = Find(clipName);
  return found >= 0 ? found : Bind(AnimClips().Find(clipName));
}

// A name already bound returns its old index, so the state keeps its speed and wrap. A channel
// whose child or property is not found is reported and skipped, and the rest still bind. Growing
// the state list can move it, so references from state() do not outlive a bind.
int ClipMixer::Bind(const AnimClip* clip) {
  SceneObject* root = root_.get();
  if (!clip || !root) return -1;
  const int existing = Find(clip->name);
  if (existing >= 0) return existing;
  ClipState s;
  s.clip = clip;
  s.wrap = clip->wrap;
  s.firstChannel = static_cast<std::uint32_t>(channels_.size());
  for (const AnimChannel& ch : clip->channels) {
    SceneObject* target = ch.path.empty() ? root : root->Find(ch.path);
    if (!target) {
      std::fprintf(stderr, "anim: clip %s: %s has no child \"%s\"\n", clip->name.c_str(), root->Path().c_str(),
                   ch.path.c_str());
      continue;
    }
    Prop p;
    p.object = ObjectRef(target);
    if (ch.property == "localPosition") p.target = Target::Position;
    else if (ch.property == "localEulerAngles") p.target = Target::Euler;
    else if (ch.property == "localScale") p.target = Target::Scale;
    else {
      p.slot = -1;
      for (const auto& c : target->components()) {
        if (auto* a = dynamic_cast<Animatable*>(c.get())) {
          int width = 0;
          const int slot = a->FindAnimProperty(ch.property, width);
          if (slot >= 0) {
            p.animatable = a;
            p.slot = slot;
            p.width = std::clamp(width, 1, 4);
            break;
          }
        }
      }
      if (p.slot < 0) {
        std::fprintf(stderr, "anim: clip %s: nothing on %s animates \"%s\"\n", clip->name.c_str(),
                     target->Path().c_str(), ch.property.c_str());
        continue;
      }
    }
    // A part beyond the property's width has no place: transform properties keep the default width
    // of 3, so part 3 of localScale is dropped.
    if (ch.part >= p.width) continue;
    std::uint32_t index = 0;
    while (index < props_.size() &&
           !(props_[index].object == p.object && props_[index].target == p.target &&
             props_[index].animatable == p.animatable && props_[index].slot == p.slot)) {
      ++index;
    }
    if (index == props_.size()) props_.push_back(p);
    channels_.push_back(Channel{index, ch.part, &ch.curve});
  }
  s.channelCount = static_cast<std::uint32_t>(channels_.size()) - s.firstChannel;
  states_.push_back(s);
  return static_cast<int>(states_.size() - 1);
}

// An index out of range returns before anything stops, so an unknown clip leaves the current one
// playing. A clip that is already playing keeps its time, but gets full weight at once and loses
// any fade.
void ClipMixer::Play(int index) {
  if (index < 0 || index >= stateCount()) return;
  for (int i = 0; i < stateCount(); ++i) {
    if (i != index) Stop(i);
  }
  ClipState& s = states_[static_cast<std::size_t>(index)];
  if (!s.enabled) {
    s.time = 0.f;
    s.fresh = true;
  }
  s.enabled = true;
  s.weight = 1.f;
  s.fadeRate = 0.f;
}

// The rate is a change of weight per second: for a fade of 0.5 s it is 2, and a step of 0.25 s
// moves the weight by 0.5. A clip still fading out keeps its time and weight and rises from there.
void ClipMixer::CrossFade(int index, float seconds) {
  if (seconds <= 0.f) return Play(index);
  if (index < 0 || index >= stateCount()) return;
  for (int i = 0; i < stateCount(); ++i) {
    ClipState& s = states_[static_cast<std::size_t>(i)];
    if (i == index) {
      if (!s.enabled) {
        s.time = 0.f;
        s.fresh = true;
        s.weight = 0.f;
      }
      s.enabled = true;
      s.fadeRate = 1.f / seconds;
    } else if (s.enabled) {
      s.fadeRate = -1.f / seconds;
    }
  }
}

void ClipMixer::Stop(int index) {
  if (index < 0 || index >= stateCount()) return;
  ClipState& s = states_[static_cast<std::size_t>(index)];
  s.enabled = false;
  s.time = 0.f;
  s.weight = 0.f;
  s.fadeRate = 0.f;
}

void ClipMixer::StopAll() {
  for (int i = 0; i < stateCount(); ++i) Stop(i);
}

bool ClipMixer::IsPlaying() const {
  for (const ClipState& s : states_) {
    if (s.enabled) return true;
  }
  return false;
}

bool ClipMixer::IsPlaying(int index) const {
  return index >= 0 && index < stateCount() && states_[static_cast<std::size_t>(index)].enabled;
}

void ClipMixer::Read(Prop& p, float* v) const {
  SceneObject* o = p.object.get();
  if (!o) return;
  Vec3 t;
  switch (p.target) {
    case Target::Position: t = o->transform().localPosition(); break;
    case Target::Euler: t = o->transform().localEulerAngles(); break;
    case Target::Scale: t = o->transform().localScale(); break;
    case Target::Custom: p.animatable->GetAnimProperty(p.slot, v); return;
  }
  v[0] = t.x;
  v[1] = t.y;
  v[2] = t.z;
}

void ClipMixer::Write(Prop& p, const float* v) const {
  SceneObject* o = p.object.get();
  if (!o) return;
  const Vec3 t{v[0], v[1], v[2]};
  switch (p.target) {
    case Target::Position: o->transform().SetLocalPosition(t); break;
    case Target::Euler: o->transform().SetLocalEulerAngles(t); break;
    case Target::Scale: o->transform().SetLocalScale(t); break;
    case Target::Custom: p.animatable->SetAnimProperty(p.slot, v); break;
  }
}

void ClipMixer::QueueEvents(const ClipState& s, float from, float to) {
  const AnimClip& c = *s.clip;
  if (c.events.empty() || to <= from) return;
  const float len = c.length;
  auto queue = [&](float lo, float hi) {  // events with lo < time <= hi, in clip time
    for (const AnimEvent& e : c.events) {
      if (e.time > lo && e.time <= hi && eventCount_ < events_.size()) {
        events_[eventCount_++] = Event{root_, &e.call};
      }
    }
  };
  if (s.wrap != WrapMode::Loop || len <= 0.f) {
    // Held past its end, a clip has its lower bound above the capped upper one, so its events are
    // not queued again.
    queue(from, std::min(to, std::max(len, 0.f)));
    return;
  }
  // A looping clip: every pass it made during this step, at most a few so a long stall
  // cannot flood the game with calls.
  const float firstPass = std::floor(std::max(from, 0.f) / len);
  // With length 1, a step from 0.9 to 1.1 covers two passes: 0.9 to 1, then -0.1 to 0.1. The
  // negative lower end lets an event at time 0 count in the new pass.
  for (int k = 0; k < 4; ++k) {
    const float base = (firstPass + static_cast<float>(k)) * len;
    if (base > to) break;
    queue(from - base, std::min(to - base, len));
  }
}

void ClipMixer::Advance(float dt) {
  eventCount_ = 0;
  for (Prop& p : props_) {
    std::fill(std::begin(p.sum), std::end(p.sum), 0.f);
    std::fill(std::begin(p.weight), std::end(p.weight), 0.f);
  }
  for (ClipState& s : states_) {
    if (!s.enabled) continue;
    // Events must lie after the lower bound, so a fresh start begins just below 0 for an event at
    // time 0 to come due.
    const float before = s.fresh ? -1e-6f : s.time;
    s.fresh = false;
    s.time += dt * s.speed;
    s.weight = std::clamp(s.weight + s.fadeRate * dt, 0.f, 1.f);
    if (s.weight >= 1.f && s.fadeRate > 0.f) s.fadeRate = 0.f;
    QueueEvents(s, before, s.time);
    if (s.weight <= 0.f && s.fadeRate < 0.f) {
      s.enabled = false;  // faded out
      s.time = 0.f;
      s.fadeRate = 0.f;
      continue;
    }
    const float local = WrapTime(s.time, s.length(), s.wrap);
    for (std::uint32_t i = 0; i < s.channelCount; ++i) {
      const Channel& ch = channels_[s.firstChannel + i];
      Prop& p = props_[ch.prop];
      p.sum[ch.part] += s.weight * ch.curve->Sample(local);
      p.weight[ch.part] += s.weight;
    }
    // The test follows sampling, so the clamped end pose has already gone into the sums when the
    // clip switches off.
    if (s.wrap == WrapMode::Once && s.time >= s.length()) {
      s.enabled = false;  // the last pose is written below and stays
      s.time = 0.f;
      s.fadeRate = 0.f;
    }
  }
  for (Prop& p : props_) {
    if (p.weight[0] + p.weight[1] + p.weight[2] + p.weight[3] <= 0.f) continue;
    float v[4] = {0.f, 0.f, 0.f, 1.f};
    // Parts without weight keep the value read here, so a clip that drives x alone leaves y and z
    // as they were.
    Read(p, v);
    for (int k = 0; k < p.width; ++k) {
      // Two clips at weight 0.5 with samples 10 and 100 give a sum of 55 at weight 1, hence 55;
      // weights totalling more than 1 are averaged by the division.
      const float w = p.weight[k];
      if (w <= 0.f) continue;
      // A clip fading in over a value no other clip drives blends from the value as it stood.
      v[k] = w >= 1.f ? p.sum[k] / w : v[k] * (1.f - w) + p.sum[k];
    }
    Write(p, v);
  }
}

void ClipMixer::SendEvents(Component& owner) const {
  const ObjectRef self = owner.object().ref();
  for (const Event& e : TakeEvents()) {
    SceneObject* target = e.target.get();
    if (!target || !self || !owner.IsActiveAndEnabled()) break;  // an event hid or destroyed the owner
    target->SendMessage(*e.call);
  }
}

}  // namespace tv
