/*
 * Keeps the clips and a fixed pool of voices, and works out from frame time alone when each sound
 * ends; the device is told of starts, stops and changes but is not asked about them. Clips are
 * never removed, so a clip id, which is its index plus one, stays valid as more are loaded. A
 * voice handle pairs a slot with a generation that moves on when the slot is freed, and calls that
 * take a handle check both through Find before they touch the voice or the device.
 */
#include "platform/audio/audio_system.h"
#include "platform/scene/text_file.h"

#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace tv {
namespace {

constexpr int kDefaultVoices = 32;

void Log(const std::string& line) { std::fprintf(stderr, "audio: %s\n", line.c_str()); }

// Checked for finiteness first, because clamp would hand a NaN back unchanged.
float ClampGain(float g) { return std::isfinite(g) ? std::clamp(g, 0.f, 1.f) : 0.f; }
// The lower bound is above zero so that a voice moves forward on each update and a sound without
// loop reaches its end.
float ClampPitch(float p) { return std::isfinite(p) ? std::clamp(p, 0.05f, 4.f) : 1.f; }

// Voice handle: low 16 bits index + 1, high 16 bits the slot's generation.
VoiceId MakeVoiceId(std::uint32_t index, std::uint16_t generation) {
  // Index 2 with generation 1 gives 0x00010003. Adding 1 keeps the low half from being zero, so no
  // real voice gets the null handle.
  return VoiceId{(static_cast<std::uint32_t>(generation) << 16) | (index + 1)};
}

AudioSystem* g_current = nullptr;

}  // namespace

AudioSystem::AudioSystem() : backend_(MakeNullBackend()), voices_(kDefaultVoices) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::Open(const AudioOptions& options) {
  // Sounds are stopped while the old device and the old pool still exist, since Free needs both.
  StopAll();
  const int count = options.voices > 0 ? std::min(options.voices, 255) : kDefaultVoices;
  voices_.assign(static_cast<std::size_t>(count), Voice{});
  error_.clear();
  std::unique_ptr<AudioBackend> next;
  bool ok = true;
  switch (options.device) {
    case AudioDeviceKind::Null: break;
    case AudioDeviceKind::Auto:
      next = MakeOpenAlBackend(OpenAlMode::Speakers, count, error_);
      // Falling back to silence counts as success here, so ok stays true, while the reason can
      // still be read from LastError.
      if (!next) Log(error_ + "; playing silently");
      break;
    case AudioDeviceKind::Speakers:
      next = MakeOpenAlBackend(OpenAlMode::Speakers, count, error_);
      ok = next != nullptr;
      break;
    case AudioDeviceKind::Loopback:
      next = MakeOpenAlBackend(OpenAlMode::Loopback, count, error_);
      ok = next != nullptr;
      break;
  }
  backend_.reset();  // the old device goes before the new one is made current for good
  backend_ = next ? std::move(next) : MakeNullBackend();
  // The new device knows no clips yet. Handing them over in index order keeps the slots the same,
  // so clip ids from before Open still work.
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    backend_->AddClip(static_cast<std::uint32_t>(i), clips_[i].pcm, kSoundRate);
  }
  backend_->SetMasterGain(master_);
  return ok;
}

SoundClipId AudioSystem::Store(std::string_view name, std::vector<std::int16_t> pcm) {
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) {
      // Reloading a name replaces the clip; voices still playing it are cut first.
      for (std::uint32_t v = 0; v < voices_.size(); ++v) {
        // A voice stores its clip's index plus one, hence i + 1. Left running, it would have its
        // position measured against the new length, and a looping one would divide by zero if the
        // new clip were empty.
        if (voices_[v].clip == i + 1) Free(v);
      }
      clips_[i].pcm = std::move(pcm);
      backend_->AddClip(static_cast<std::uint32_t>(i), clips_[i].pcm, kSoundRate);
      return SoundClipId{static_cast<std::uint32_t>(i + 1)};
    }
  }
  clips_.push_back(Clip{std::string(name), std::move(pcm)});
  const auto slot = static_cast<std::uint32_t>(clips_.size() - 1);
  backend_->AddClip(slot, clips_.back().pcm, kSoundRate);
  return SoundClipId{slot + 1};
}

SoundClipId AudioSystem::AddClip(std::string_view name, std::vector<std::int16_t> pcm) {
  return Store(name, std::move(pcm));
}

SoundClipId AudioSystem::LoadClip(std::string_view name, const std::string& path) {
  SoundRecipe recipe;
  std::string error;
  if (!LoadTextFile(path, [&](std::string_view text, std::string* why) { return ParseSoundRecipe(text, recipe, why); },
                    &error, {"sound recipe"})) {
    Log(error);
    // The name is stored even on failure, so FindClip still returns an id, but with no samples
    // Play gives a null handle. A failed reload silences the earlier clip of that name in the same
    // way.
    return Store(name, {});
  }
  return Store(name, RenderSound(recipe));
}

int AudioSystem::LoadClipFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  }
  // A folder that cannot be opened yields an empty range, so the loop above does nothing and the
  // error is reported here as one failure.
  if (ec) {
    Log("cannot list " + folder + ": " + ec.message());
    return 1;
  }
  std::sort(files.begin(), files.end());  // the same clip order on every machine
  int failed = 0;
  for (const fs::path& p : files) {
    const SoundClipId id = LoadClip(p.stem().string(), p.string());
    // LoadClip returns a valid id even when it fails, so the missing samples are what mark a
    // failure.
    if (ClipSamples(id).empty()) ++failed;
  }
  return failed;
}

SoundClipId AudioSystem::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) return SoundClipId{static_cast<std::uint32_t>(i + 1)};
  }
  return {};
}

// The view points into clips_, so use it or copy it before another clip is added.
std::string_view AudioSystem::ClipName(SoundClipId clip) const {
  return clip && clip.value <= clips_.size() ? std::string_view(clips_[clip.value - 1].name) : std::string_view();
}

std::span<const std::int16_t> AudioSystem::ClipSamples(SoundClipId clip) const {
  if (!clip || clip.value > clips_.size()) return {};
  return clips_[clip.value - 1].pcm;
}

float AudioSystem::ClipLength(SoundClipId clip) const {
  return static_cast<float>(ClipSamples(clip).size()) / kSoundRate;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  const std::uint32_t index = (id.value & 0xffffu);
  if (index == 0 || index > voices_.size()) return nullptr;
  Voice& v = voices_[index - 1];
  // A free slot has clip 0, and a slot taken by a later sound has another generation; either way
  // the old handle finds nothing.
  return v.clip != 0 && v.generation == (id.value >> 16) ? &v : nullptr;
}

const AudioSystem::Voice* AudioSystem::Find(VoiceId id) const {
  return const_cast<AudioSystem*>(this)->Find(id);
}

void AudioSystem::Free(std::uint32_t index) {
  Voice& v = voices_[index];
  // Freeing a free slot does nothing, which lets StopAll walk the whole pool.
  if (v.clip == 0) return;
  backend_->Stop(index);
  v.clip = 0;
  // Moves on as the sound ends, so its handles go stale at once. After 65535 it returns to 1,
  // skipping zero.
  v.generation = static_cast<std::uint16_t>(v.generation == 0xffff ? 1 : v.generation + 1);
}

VoiceId AudioSystem::Play(SoundClipId clip, const VoiceParams& params) {
  // Covers null, out-of-range and failed clips alike, so a playing voice starts with at least one
  // sample, as the fmod in Update needs.
  if (ClipSamples(clip).empty()) return {};
  std::uint32_t pick = 0;
  bool found = false;
  for (std::uint32_t i = 0; i < voices_.size() && !found; ++i) {
    if (voices_[i].clip == 0) {
      pick = i;
      found = true;
    }
  }
  if (!found) {
    // Cut the oldest sound, sparing looping ones (the music) while any one-shot is left.
    std::uint64_t oldest = UINT64_MAX;
    bool oldestLoops = true;
    for (std::uint32_t i = 0; i < voices_.size(); ++i) {
      const Voice& v = voices_[i];
      // The first half lets any one-shot replace a looping candidate; the second compares ages
      // within one kind. With a loop started 1st and one-shots started 2nd and 3rd, the loop is
      // picked first, the 2nd replaces it, and the 3rd loses because it is newer.
      const bool better = (oldestLoops && !v.loop) || (v.loop == oldestLoops && v.started < oldest);
      if (better) {
        pick = i;
        oldest = v.started;
        oldestLoops = v.loop;
      }
    }
    Free(pick);
  }
  Voice& v = voices_[pick];
  v.clip = clip.value;
  v.gain = ClampGain(params.gain);
  v.pitch = ClampPitch(params.pitch);
  v.loop = params.loop;
  v.frame = 0.0;
  // A counter rather than a time, so sounds started in the same frame still have an order.
  v.started = ++starts_;
  backend_->Start(pick, clip.value - 1, v.gain, v.pitch, v.loop);
  if (listener_) listener_(listenerUser_, clip, {.gain = v.gain, .pitch = v.pitch, .loop = v.loop});
  return MakeVoiceId(pick, v.generation);
}

void AudioSystem::Stop(VoiceId voice) {
  if (Find(voice)) Free((voice.value & 0xffffu) - 1);
}

void AudioSystem::StopAll() {
  for (std::uint32_t i = 0; i < voices_.size(); ++i) Free(i);
}

bool AudioSystem::IsPlaying(VoiceId voice) const { return Find(voice) != nullptr; }

void AudioSystem::SetGain(VoiceId voice, float gain) {
  if (Voice* v = Find(voice)) {
    v->gain = ClampGain(gain);
    backend_->Change((voice.value & 0xffffu) - 1, v->gain, v->pitch, v->loop);
  }
}

void AudioSystem::SetPitch(VoiceId voice, float pitch) {
  if (Voice* v = Find(voice)) {
    v->pitch = ClampPitch(pitch);
    backend_->Change((voice.value & 0xffffu) - 1, v->gain, v->pitch, v->loop);
  }
}

void AudioSystem::SetLoop(VoiceId voice, bool loop) {
  if (Voice* v = Find(voice)) {
    v->loop = loop;
    backend_->Change((voice.value & 0xffffu) - 1, v->gain, v->pitch, v->loop);
  }
}

float AudioSystem::Position(VoiceId voice) const {
  const Voice* v = Find(voice);
  return v ? static_cast<float>(v->frame / kSoundRate) : 0.f;
}

int AudioSystem::PlayingCount() const {
  int n = 0;
  for (const Voice& v : voices_) n += v.clip != 0 ? 1 : 0;
  return n;
}

void AudioSystem::SetMasterGain(float gain) {
  master_ = ClampGain(gain);
  backend_->SetMasterGain(master_);
}

void AudioSystem::Update(float dt) {
  // Written this way round so that a NaN is turned away too.
  if (!(dt > 0.f)) return;
  for (std::uint32_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (v.clip == 0) continue;
    const auto frames = static_cast<double>(clips_[v.clip - 1].pcm.size());
    v.frame += static_cast<double>(dt) * v.pitch * kSoundRate;
    if (v.frame < frames) continue;
    if (v.loop) {
      // Keeps the overshoot instead of going back to zero, even when one step spans several
      // rounds: with 1000 samples, position 2300 becomes 300.
      v.frame = std::fmod(v.frame, frames);
    } else {
      Free(i);
    }
  }
}

AudioSystem& Audio() {
  if (g_current) return *g_current;
  static AudioSystem fallback;  // null device: sounds keep their state, nothing is heard
  return fallback;
}

// The pointer is borrowed. Its owner must set another system or null before destroying this one,
// or Audio() would return a dangling reference.
void SetCurrentAudio(AudioSystem* audio) { g_current = audio; }

void StepAudio(float unscaledDt) { Audio().Update(unscaledDt); }

}  // namespace tv
