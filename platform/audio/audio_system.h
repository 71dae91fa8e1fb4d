#pragma once
// Audio: clips synthesised at load from recipes, played on a fixed pool of voices.
//
//   tv::AudioSystem audio;                        // a null device until opened
//   audio.Open({.device = tv::AudioDeviceKind::Auto});   // speakers, or null when there are none
//   audio.LoadClipFolder("content/audio");        // every recipe, once, at boot
//   tv::SoundClipId coin = audio.FindClip("audioCoin");
//   tv::VoiceId v = audio.Play(coin, {.gain = 1.f, .pitch = 0.79f});
//   audio.IsPlaying(v); audio.SetPitch(v, 0.83f); audio.Stop(v);
//   audio.Update(unscaledDt);                     // once a frame: ends finished sounds
//
// Every voice's state (playing, position, pitch, loop) is kept here on the frame's clock,
// so a headless run, a muted game and a game with speakers see the same sounds start and
// end at the same frames. The device (OpenAL Soft, or null) only follows.
//
// Does not: place sounds in space, stream, pause on its own when the game's time scale
// is 0 (sounds run on unscaled time), or allocate once clips are loaded: Play, Stop and
// Update work inside the pool sized at Open.

#include "platform/audio/audio_backend.h"
#include "platform/audio/sound_recipe.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Handles: zero is null; a stale voice handle (its sound ended or was cut) reads as not playing.
struct SoundClipId {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(SoundClipId, SoundClipId) = default;
};
struct VoiceId {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(VoiceId, VoiceId) = default;
};

enum class AudioDeviceKind : std::uint8_t {
  Auto,      // the sound card; the null device (with one log line) when there is none
  Null,      // headless, CI, --mute
  Speakers,  // the sound card or nothing: Open fails
  Loopback,  // OpenAL mixing into memory, for tests of the real device
};

struct AudioOptions {
  AudioDeviceKind device = AudioDeviceKind::Auto;
  int voices = 0;  // 0 = 32
};

struct VoiceParams {
  float gain = 1.f;   // clamped to 0..1
  float pitch = 1.f;  // clamped to 0.05..4; also the playback speed
  bool loop = false;
};

class AudioSystem {
 public:
  AudioSystem();  // a null device with the default pool, usable at once
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // Replaces the device; playing sounds stop. Clips already loaded are handed to the new
  // device. Returns false (and keeps a null device) only for Speakers/Loopback failures.
  bool Open(const AudioOptions& options);
  std::string_view DeviceName() const { return backend_->Name(); }
  const std::string& LastError() const { return error_; }

  // Loads every *.json recipe in the folder, named after the file. Returns how many
  // failed; each failure is one log line and leaves a silent clip under its name.
  int LoadClipFolder(const std::string& folder);
  // Loads one recipe file; a failure gives a silent clip (a valid handle) and one log line.
  SoundClipId LoadClip(std::string_view name, const std::string& path);
  // Adds a clip from samples at kSoundRate (tests, tools).
  SoundClipId AddClip(std::string_view name, std::vector<std::int16_t> pcm);
  SoundClipId FindClip(std::string_view name) const;  // null when unknown
  std::string_view ClipName(SoundClipId clip) const;
  float ClipLength(SoundClipId clip) const;  // seconds; 0 for null or failed clips
  std::span<const std::int16_t> ClipSamples(SoundClipId clip) const;

  // Starts a sound. When every voice is busy the oldest non-looping one is cut (the
  // oldest looping one if all loop). A null or silent clip plays nothing: null handle.
  VoiceId Play(SoundClipId clip, const VoiceParams& params = {});
  void Stop(VoiceId voice);
  void StopAll();
  bool IsPlaying(VoiceId voice) const;
  void SetGain(VoiceId voice, float gain);
  void SetPitch(VoiceId voice, float pitch);
  void SetLoop(VoiceId voice, bool loop);
  float Position(VoiceId voice) const;  // seconds into the clip; 0 when not playing
  int PlayingCount() const;

  void SetMasterGain(float gain);  // the listener's volume
  float MasterGain() const { return master_; }

  // One listener told of each sound as it starts, with its clamped gain and pitch (the crash reel
  // keeps a run's sounds this way); null to stop. It must not start sounds itself.
  using StartListener = void (*)(void* user, SoundClipId clip, const VoiceParams& params);
  void SetStartListener(StartListener listener, void* user) {
    listener_ = listener;
    listenerUser_ = user;
  }
  StartListener startListener() const { return listener_; }
  void* startListenerUser() const { return listener_ ? listenerUser_ : nullptr; }

  // Advances every playing voice by dt seconds of unscaled time at its pitch.
  void Update(float dt);

  // Loopback devices only: mixes the next frames into interleaved stereo floats.
  bool Render(std::span<float> stereo) { return backend_->Render(stereo); }

 private:
  struct Clip {
    std::string name;
    std::vector<std::int16_t> pcm;
  };
  struct Voice {
    std::uint32_t clip = 0;  // clip index + 1; 0 when free
    std::uint16_t generation = 1;
    bool loop = false;
    float gain = 1.f, pitch = 1.f;
    double frame = 0.0;  // position in clip samples
    std::uint64_t started = 0;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Free(std::uint32_t index);
  SoundClipId Store(std::string_view name, std::vector<std::int16_t> pcm);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Clip> clips_;
  std::vector<Voice> voices_;
  std::uint64_t starts_ = 0;
  float master_ = 1.f;
  std::string error_;
  StartListener listener_ = nullptr;
  void* listenerUser_ = nullptr;
};

// The audio system the game's components use. There is always one: a null-device
// system until the app makes its own current.
AudioSystem& Audio();
void SetCurrentAudio(AudioSystem* audio);  // null restores the built-in null system

// The app's once-a-frame audio step (after animation, before rendering).
void StepAudio(float unscaledDt);

}  // namespace tv
