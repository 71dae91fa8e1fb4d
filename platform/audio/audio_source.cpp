/*
 * Turns a component's fields into voices of the current audio system: one main voice that Play
 * restarts, and four slots for one-shots that overlap it. A source holds only voice handles and
 * asks the system each time whether a sound still plays, so stopping or changing a sound that has
 * already ended does nothing. The clip is kept by name and turned into an id on use. The world
 * system at the end moves the audio clock on after each frame.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

#include <cstdio>

namespace tv {

void AudioSource::OnCreate() {
  constexpr std::size_t kNameRoom = 64;  // longer than any clip name the game uses
  clip.reserve(kNameRoom);
  resolvedName_.reserve(kNameRoom);
}

void AudioSource::SetClip(std::string_view name) {
  if (clip != name) clip.assign(name.data(), name.size());
}

void AudioSource::SetClip(SoundClipId id) { SetClip(Audio().ClipName(id)); }

// A name that is not found is logged once; warned_ then holds off further lookups until the name
// changes.
SoundClipId AudioSource::clipId() {
  // Looked up again only when the name changed, so the frame path costs one string compare.
  if (clip != resolvedName_ || (!clipId_ && !clip.empty() && !warned_)) {
    resolvedName_ = clip;
    clipId_ = clip.empty() ? SoundClipId{} : Audio().FindClip(clip);
    warned_ = false;
    if (!clipId_ && !clip.empty()) {
      std::fprintf(stderr, "audio: %s has no clip named \"%s\"\n", object().Path().c_str(), clip.c_str());
      warned_ = true;
    }
  }
  return clipId_;
}

void AudioSource::Play() {
  AudioSystem& a = Audio();
  a.Stop(main_);
  // A null clip id gives back a null handle, so playing an unknown or empty name still ends the
  // old sound.
  main_ = a.Play(clipId(), {.gain = volume, .pitch = pitch, .loop = loop});
}

void AudioSource::Stop() {
  AudioSystem& a = Audio();
  a.Stop(main_);
  main_ = {};
  for (VoiceId& v : shots_) {
    a.Stop(v);
    v = {};
  }
}

void AudioSource::PlayOneShot() { PlayOneShot(clipId(), 1.f); }

void AudioSource::PlayOneShot(SoundClipId other, float volumeScale) {
  AudioSystem& a = Audio();
  // Reuse a finished slot, else cut the oldest of this source's one-shots.
  VoiceId* slot = &shots_[0];
  for (VoiceId& v : shots_) {
    if (!a.IsPlaying(v)) {
      slot = &v;
      break;
    }
  }
  // The first slot is also the starting value, so only its still playing shows that no slot was
  // free.
  if (slot == &shots_[0] && a.IsPlaying(shots_[0])) {
    a.Stop(shots_[0]);
    // Handles A B C D become B C D D, and the new sound then overwrites the last one.
    for (std::size_t i = 0; i + 1 < shots_.size(); ++i) shots_[i] = shots_[i + 1];
    slot = &shots_.back();
  }
  *slot = a.Play(other, {.gain = volume * volumeScale, .pitch = pitch, .loop = false});
}

bool AudioSource::IsPlaying() const {
  const AudioSystem& a = Audio();
  if (a.IsPlaying(main_)) return true;
  for (VoiceId v : shots_) {
    if (a.IsPlaying(v)) return true;
  }
  return false;
}

float AudioSource::time() const { return Audio().Position(main_); }

// The field takes the value as given, while the system clamps its own copy. Without a main sound
// only the field changes, and the next Play uses it.
void AudioSource::SetVolume(float v) {
  volume = v;
  Audio().SetGain(main_, v);
}

void AudioSource::SetPitch(float p) {
  pitch = p;
  Audio().SetPitch(main_, p);
}

void AudioSource::SetLoop(bool on) {
  loop = on;
  Audio().SetLoop(main_, on);
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioListener::SetVolume(float v) {
  volume = v;
  // A disabled listener only stores the value; OnEnable applies it later.
  if (IsActiveAndEnabled()) Audio().SetMasterGain(v);
}

void AudioListener::OnEnable() { Audio().SetMasterGain(volume); }

namespace {
class AudioStepSystem final : public WorldSystem {
 public:
  void AfterFrame(float /*dt*/, float unscaledDt) override { StepAudio(unscaledDt); }
};
}  // namespace

std::unique_ptr<WorldSystem> MakeAudioStepSystem() { return std::make_unique<AudioStepSystem>(); }

void RegisterAudioComponents() {
  RegisterComponent<AudioSource>();
  RegisterComponent<AudioListener>();
}

}  // namespace tv
