#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tv {
namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

// Attack, decay and sustain: the level while the note is held.
float HeldLevel(const SoundLayer& l, float t) {
  if (l.attack > 0.f && t < l.attack) return t / l.attack;
  if (l.decay > 0.f && t < l.attack + l.decay) return 1.f + (l.sustain - 1.f) * ((t - l.attack) / l.decay);
  return l.decay > 0.f ? l.sustain : 1.f;
}

float Envelope(const SoundLayer& l, float t) {
  if (t < 0.f) return 0.f;
  if (t < l.duration) return HeldLevel(l, t);
  // Release from wherever the level stands when the note is let go.
  if (l.release <= 0.f) return 0.f;
  const float r = 1.f - (t - l.duration) / l.release;
  return r <= 0.f ? 0.f : HeldLevel(l, l.duration) * r * r;  // squared: a soft tail with no corner
}

float Lerp(float a, float b, float k) { return a + (b - a) * k; }

float SweepValue(float from, float to, Sweep sweep, float k) {
  if (to <= 0.f) return from;
  k = std::clamp(k, 0.f, 1.f);
  return sweep == Sweep::Linear ? Lerp(from, to, k) : from * std::pow(to / from, k);
}

// Zero-delay-feedback state-variable filter: stable under a cutoff that moves every sample.
struct Filter {
  float ic1 = 0.f, ic2 = 0.f;
  float Run(FilterKind kind, float x, float cutoff, float q) {
    const float fc = std::clamp(cutoff, 10.f, kSoundRate * 0.45f);
    const float g = std::tan(std::numbers::pi_v<float> * fc / kSoundRate);
    const float k = 1.f / q;
    const float a1 = 1.f / (1.f + g * (g + k));
    const float a2 = g * a1;
    const float a3 = g * a2;
    const float v3 = x - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.f * v1 - ic1;
    ic2 = 2.f * v2 - ic2;
    switch (kind) {
      case FilterKind::LowPass: return v2;
      case FilterKind::HighPass: return x - k * v1 - v2;
      case FilterKind::BandPass: return v1;
      case FilterKind::None: break;
    }
    return x;
  }
};

void RenderLayer(const SoundLayer& l, std::vector<float>& mix, bool loop, std::size_t frames) {
  const float total = l.duration + l.release;
  const auto first = static_cast<std::size_t>(std::lround(l.start * kSoundRate));
  const auto count = static_cast<std::size_t>(std::ceil(total * kSoundRate));
  std::uint32_t noise = l.seed * 2654435761u + 12345u;
  float phase = 0.f;
  Filter filter;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = first + i;
    if (at >= frames) {
      if (!loop) break;
      at %= frames;
    }
    const float t = static_cast<float>(i) / kSoundRate;
    const float k = l.duration > 0.f ? t / l.duration : 1.f;
    float freq = SweepValue(l.freq, l.freqEnd, l.sweep, k);
    if (l.vibratoDepth > 0.f) {
      freq *= std::exp2(l.vibratoDepth / 12.f * std::sin(kTwoPi * l.vibratoRate * t));
    }
    float s = 0.f;
    switch (l.wave) {
      case Wave::Sine: s = std::sin(kTwoPi * phase); break;
      // Centred on zero whatever the duty, so narrow pulses carry no DC offset.
      case Wave::Square: s = (phase < l.duty ? 1.f : -1.f) + (1.f - 2.f * l.duty); break;
      case Wave::Triangle: s = 4.f * std::abs(phase - 0.5f) - 1.f; break;
      case Wave::Saw: s = 2.f * phase - 1.f; break;
      case Wave::Noise:
        noise = noise * 1664525u + 1013904223u;
        s = static_cast<float>(noise >> 8) / 8388608.f - 1.f;
        break;
    }
    phase += freq / kSoundRate;
    phase -= std::floor(phase);
    if (l.filter != FilterKind::None) {
      s = filter.Run(l.filter, s, SweepValue(l.cutoff, l.cutoffEnd, Sweep::Exponential, t / std::max(total, 1e-4f)),
                     l.q);
    }
    mix[at] += s * l.gain * Envelope(l, t);
  }
}

}  // namespace

std::vector<std::int16_t> RenderSound(const SoundRecipe& r) {
  const auto frames = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(r.length * kSoundRate)));
  std::vector<float> mix(frames, 0.f);
  for (const SoundLayer& l : r.layers) RenderLayer(l, mix, r.loop, frames);

  if (r.echoMix > 0.f && r.echoDelay > 0.f) {
    // A feedback delay line; for a looping clip the line runs over the clip twice so the
    // echoes of the end land at the start and the seam carries them too.
    const auto delay = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(r.echoDelay * kSoundRate)));
    std::vector<float> line(delay, 0.f);
    std::vector<float> wet(frames, 0.f);
    const int passes = r.loop ? 2 : 1;
    std::size_t pos = 0;
    for (int pass = 0; pass < passes; ++pass) {
      for (std::size_t i = 0; i < frames; ++i) {
        const float out = line[pos];
        line[pos] = mix[i] + out * r.echoFeedback;
        pos = (pos + 1) % delay;
        if (pass == passes - 1) wet[i] = out;
      }
    }
    for (std::size_t i = 0; i < frames; ++i) mix[i] += wet[i] * r.echoMix;
  }

  float peak = 0.f;
  for (float s : mix) peak = std::max(peak, std::abs(s));
  const float scale = peak > 0.f ? r.peak / peak : 0.f;
  std::vector<std::int16_t> pcm(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    pcm[i] = static_cast<std::int16_t>(std::lround(std::clamp(mix[i] * scale, -1.f, 1.f) * 32767.f));
  }
  return pcm;
}

SoundStats MeasureSound(std::span<const std::int16_t> pcm) {
  SoundStats s;
  if (pcm.empty()) return s;
  double sum = 0.0;
  int peak = 0;
  for (std::int16_t v : pcm) {
    peak = std::max(peak, std::abs(static_cast<int>(v)));
    sum += static_cast<double>(v) * v;
  }
  s.seconds = static_cast<float>(pcm.size()) / kSoundRate;
  s.peak = static_cast<float>(peak) / 32767.f;
  s.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(pcm.size()))) / 32767.f;
  s.seam = std::abs(static_cast<float>(pcm.back()) - static_cast<float>(pcm.front())) / 32767.f;
  return s;
}

}  // namespace tv
