// OpenAL Soft device: one AL source per voice, one AL buffer per clip, all made up
// front so starting a sound in the frame allocates nothing.
#include "platform/audio/audio_backend.h"
#include "platform/audio/sound_probe.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

namespace tv {
namespace {

// Owns the device, its context and everything made in it. A voice number indexes `sources_` and a
// clip slot indexes `buffers_`, where 0 means the slot has no sound data. `Open` fills `sources_`
// once and its size is the voice limit the other methods check against.
class OpenAlBackend final : public AudioBackend {
 public:
  // Also cleans up after an `Open` that failed halfway, hence the checks on each handle. The order
  // matters: AL calls act on the current context, a buffer cannot be deleted while a source still
  // uses it, and a device can be closed only after its context is gone.
  ~OpenAlBackend() override {
    if (context_) {
      alcMakeContextCurrent(context_);
      if (!sources_.empty()) {
        alSourceStopv(static_cast<ALsizei>(sources_.size()), sources_.data());
        alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
      }
      for (ALuint b : buffers_) {
        if (b) alDeleteBuffers(1, &b);
      }
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
  }

  bool Open(OpenAlMode mode, int voices, std::string& error) {
    loopback_ = mode == OpenAlMode::Loopback;
    // All zeros is an empty attribute list, so a real device keeps its own defaults. Loopback
    // overwrites it with three key and value pairs plus the closing 0, seven entries in all.
    ALCint attrs[8] = {0};
    if (loopback_) {
      if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback device";
        return false;
      }
      // Extension functions are not linked directly but looked up by name at run time, and either
      // lookup may give null.
      auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      device_ = open ? open(nullptr) : nullptr;
      const ALCint loop[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                             ALC_FREQUENCY, 44100, 0};
      for (int i = 0; i < 7; ++i) attrs[i] = loop[i];
    } else {
      if (!SoundOutputPossible()) {
        error = "no sound card or sound server on this machine";
        return false;
      }
      device_ = alcOpenDevice(nullptr);
    }
    if (!device_) {
      error = "no sound device could be opened";
      return false;
    }
    context_ = alcCreateContext(device_, attrs);
    if (!context_ || !alcMakeContextCurrent(context_)) {
      error = "the sound device refused a context";
      return false;
    }
    sources_.assign(static_cast<std::size_t>(voices), 0);
    alGenSources(voices, sources_.data());
    if (alGetError() != AL_NO_ERROR) {
      // A failed alGenSources creates no sources, so the zeros left in the list must not reach the
      // destructor as names to delete.
      sources_.clear();
      error = "the sound device has fewer than " + std::to_string(voices) + " voices";
      return false;
    }
    for (ALuint s : sources_) {
      // Sounds are heard as they are, not placed in space.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      // Relative to the listener, position zero is the listener itself, so distance never lowers
      // the volume.
      alSource3f(s, AL_POSITION, 0.f, 0.f, 0.f);
    }
    return true;
  }

  std::string_view Name() const override { return loopback_ ? "openal-loopback" : "openal"; }

  void AddClip(std::uint32_t slot, std::span<const std::int16_t> pcm, int rate) override {
    // Grows the table even for an empty clip, so the slot exists and holds 0.
    if (buffers_.size() <= slot) buffers_.resize(slot + 1, 0);
    if (pcm.empty()) return;
    ALuint b = 0;
    alGenBuffers(1, &b);
    // OpenAL copies the samples here, so `pcm` need not outlive the call.
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size_bytes()), rate);
    if (alGetError() != AL_NO_ERROR) {
      if (b) alDeleteBuffers(1, &b);
      return;  // the clip stays silent on this device; the game's view of it is unchanged
    }
    buffers_[slot] = b;
  }

  void Start(std::uint32_t voice, std::uint32_t clip, float gain, float pitch, bool loop) override {
    if (voice >= sources_.size()) return;
    const ALuint s = sources_[voice];
    // A playing source refuses a new buffer, so the voice's previous sound has to end first.
    alSourceStop(s);
    // An unknown or failed clip attaches buffer 0, which plays as silence instead of repeating the
    // voice's last clip.
    alSourcei(s, AL_BUFFER, clip < buffers_.size() ? static_cast<ALint>(buffers_[clip]) : 0);
    Change(voice, gain, pitch, loop);
    alSourcePlay(s);
  }

  void Stop(std::uint32_t voice) override {
    if (voice < sources_.size()) alSourceStop(sources_[voice]);
  }

  void Change(std::uint32_t voice, float gain, float pitch, bool loop) override {
    if (voice >= sources_.size()) return;
    const ALuint s = sources_[voice];
    alSourcef(s, AL_GAIN, gain);
    alSourcef(s, AL_PITCH, pitch);
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }

  void SetMasterGain(float gain) override { alListenerf(AL_GAIN, gain); }

  bool Render(std::span<float> stereo) override {
    if (!loopback_ || !render_) return false;
    // The device counts frames, not floats: 882 interleaved values are 441 stereo frames, 10 ms at
    // 44100 Hz.
    render_(device_, stereo.data(), static_cast<ALCsizei>(stereo.size() / 2));
    return true;
  }

 private:
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  std::vector<ALuint> sources_;
  std::vector<ALuint> buffers_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(OpenAlMode mode, int voices, std::string& error) {
  auto b = std::make_unique<OpenAlBackend>();
  if (!b->Open(mode, voices, error)) return nullptr;
  return b;
}

}  // namespace tv
