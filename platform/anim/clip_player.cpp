/*
 * Lets a component play clips by name: names become mixer indices, and an enabled player registers
 * for the animation step, which advances its mixer and then sends the events that came due.
 */
#include "platform/anim/clip_player.h"

#include "platform/anim/anim_registry.h"
#include "platform/scene/scene_object.h"

namespace tv {

// Does its work once, as attaching again would drop the bound clips and the speed and wrap set on
// them.
void ClipPlayer::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  mixer_.Attach(&object());
  for (const std::string& name : clips) mixer_.FindOrBind(name);
  if (!clip.empty()) mixer_.FindOrBind(clip);
}

ClipState* ClipPlayer::State(std::string_view name) {
  Prepare();
  const int i = mixer_.FindOrBind(name);
  return i >= 0 ? &mixer_.state(i) : nullptr;
}

bool ClipPlayer::Play(std::string_view name) {
  Prepare();
  const int i = mixer_.FindOrBind(name);
  // An unknown name gives -1, which the mixer ignores, so the current clip plays on.
  mixer_.Play(i);
  return i >= 0;
}

bool ClipPlayer::CrossFade(std::string_view name, float seconds) {
  Prepare();
  const int i = mixer_.FindOrBind(name);
  mixer_.CrossFade(i, seconds);
  return i >= 0;
}

void ClipPlayer::Stop() { mixer_.StopAll(); }

void ClipPlayer::Stop(std::string_view name) { mixer_.Stop(mixer_.Find(name)); }

float ClipPlayer::Length(std::string_view name) {
  const ClipState* s = State(name);
  return s ? s->length() : 0.f;
}

void ClipPlayer::Step(float dt) {
  mixer_.Advance(dt);
  mixer_.SendEvents(*this);
}

void ClipPlayer::OnEnable() {
  Prepare();
  AddAnimated(this, [](Component* c, float dt, float unscaled) {
    auto* p = static_cast<ClipPlayer*>(c);
    p->Step(p->unscaledTime ? unscaled : dt);
  });
  if (playOnEnable && !clip.empty()) Play(clip);
}

void ClipPlayer::OnDisable() {
  RemoveAnimated(this);
  mixer_.StopAll();
}

}  // namespace tv
