#pragma once
// AudioSource and AudioListener: the scene's way to play clips of the audio system.
//
//   auto* src = obj->Add<tv::AudioSource>();
//   src->SetClip("audioButton");          // by name, as scene files give it
//   src->pitch = 0.79f; src->Play();      // restarts the source's sound
//   src->IsPlaying();                     // true until the clip ends (or forever with loop)
//   src->PlayOneShot(tv::Audio().FindClip("audioCoin"), 0.5f);  // overlaps, keeps the main sound
//
// Fields (scene files): clip (name), volume, pitch, loop, playOnEnable. Set them before Play,
// or use SetVolume / SetPitch / SetLoop to change a sound that is playing.
// Disabling the source stops its sounds. Register both types once with RegisterAudioComponents().
//
// Does not: place sounds in space (every sound is heard as it is), or fade.

#include "platform/audio/audio_system.h"
#include "platform/scene/component.h"

#include <array>
#include <memory>
#include <string>

namespace tv {

class WorldSystem;

class AudioSource : public Component {
  TV_COMPONENT(AudioSource)
 public:
  std::string clip;
  float volume = 1.f;
  float pitch = 1.f;
  bool loop = false;
  bool playOnEnable = false;

  void SetClip(std::string_view name);
  void SetClip(SoundClipId id);
  SoundClipId clipId();  // the clip named by `clip`, null when there is none

  void Play();
  void Stop();
  void PlayOneShot();  // the source's own clip, over whatever it plays
  void PlayOneShot(SoundClipId other, float volumeScale = 1.f);
  bool IsPlaying() const;
  float time() const;  // seconds into the main sound

  void SetVolume(float v);
  void SetPitch(float p);
  void SetLoop(bool on);

  // Room for a clip's name made at creation, so a player handed one clip after another in a run
  // (the game's free players) never grows its names mid-run.
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  FIELDS(clip, volume, pitch, loop, playOnEnable)
  METHODS(Play, Stop, PlayOneShot)

 private:
  std::string resolvedName_;  // the name clipId_ was looked up under
  SoundClipId clipId_;
  bool warned_ = false;
  VoiceId main_;
  std::array<VoiceId, 4> shots_{};
};

class AudioListener : public Component {
  TV_COMPONENT(AudioListener)
 public:
  float volume = 1.f;  // the whole game's loudness

  void SetVolume(float v);
  void OnEnable() override;

  FIELDS(volume)
};

// Makes AudioSource and AudioListener known to scene and template files.
void RegisterAudioComponents();

// A world system that calls StepAudio with the frame's unscaled time; add it after the
// animation system so sounds started by animation events count from this frame.
std::unique_ptr<WorldSystem> MakeAudioStepSystem();

}  // namespace tv
