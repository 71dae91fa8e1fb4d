#pragma once
// The sound device behind the audio system: OpenAL Soft, or a null device that plays
// nothing. The audio system keeps every voice's state itself and only tells the device
// what to start and stop, so both devices behave the same to the game.
//
// Does not: decide when a sound has ended (the audio system's clock does), or mix.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tv {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view Name() const = 0;
  // Clips are handed over once, at load; `slot` is the clip's index.
  virtual void AddClip(std::uint32_t slot, std::span<const std::int16_t> pcm, int rate) = 0;
  virtual void Start(std::uint32_t voice, std::uint32_t clipSlot, float gain, float pitch, bool loop) = 0;
  virtual void Stop(std::uint32_t voice) = 0;
  virtual void Change(std::uint32_t voice, float gain, float pitch, bool loop) = 0;
  virtual void SetMasterGain(float gain) = 0;
  // Loopback devices only: mix the next frames into interleaved stereo floats.
  virtual bool Render(std::span<float> /*stereo*/) { return false; }
};

std::unique_ptr<AudioBackend> MakeNullBackend();

enum class OpenAlMode : std::uint8_t { Speakers, Loopback };
// Returns null and a one-line reason when no device can be opened.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(OpenAlMode mode, int voices, std::string& error);

}  // namespace tv
