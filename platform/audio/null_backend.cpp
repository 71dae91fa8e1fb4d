/*
 * Accepts clips, voice starts, stops and gain changes and discards them all, so a caller can run
 * its usual sequence of audio calls with no device and no sound.
 */
#include "platform/audio/audio_backend.h"

namespace tv {
namespace {

class NullBackend final : public AudioBackend {
 public:
  std::string_view Name() const override { return "null"; }
  void AddClip(std::uint32_t, std::span<const std::int16_t>, int) override {}
  void Start(std::uint32_t, std::uint32_t, float, float, bool) override {}
  void Stop(std::uint32_t) override {}
  void Change(std::uint32_t, float, float, bool) override {}
  void SetMasterGain(float) override {}
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace tv
