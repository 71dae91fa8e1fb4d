#pragma once
// A sound recipe: the small description a clip is synthesised from at load.
//
// A recipe is a list of layers (a tone or noise with an envelope, an optional pitch
// sweep, vibrato and filter, starting at some time), an optional echo, and a target
// peak. Music is written as a pattern of steps (notes, rests, holds, drum hits) over a
// few instruments; it expands into layers here and the resulting clip loops.
//
//   tv::SoundRecipe recipe;
//   std::string error;
//   if (!tv::ParseSoundRecipe(text, recipe, &error)) log(error);
//   tv::SampleBuffer pcm = tv::RenderSound(recipe);   // see synth.h
//
// Does not: read files (the caller does), resample, or keep more than one channel.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

inline constexpr int kSoundRate = 44100;  // every clip is mono 16-bit at this rate

enum class Wave : std::uint8_t { Sine, Square, Triangle, Saw, Noise };
enum class Sweep : std::uint8_t { Exponential, Linear };
enum class FilterKind : std::uint8_t { None, LowPass, HighPass, BandPass };

struct SoundLayer {
  Wave wave = Wave::Sine;
  float freq = 440.f;     // Hz at the start
  float freqEnd = 0.f;    // Hz at the end of `duration`; 0 keeps `freq`
  Sweep sweep = Sweep::Exponential;
  float start = 0.f;      // seconds from the clip's start
  float duration = 0.1f;  // seconds held before the release
  float gain = 1.f;
  float attack = 0.005f, decay = 0.f, sustain = 1.f, release = 0.02f;
  float duty = 0.5f;                            // square waves
  float vibratoRate = 0.f, vibratoDepth = 0.f;  // Hz, semitones
  FilterKind filter = FilterKind::None;
  float cutoff = 1000.f, cutoffEnd = 0.f, q = 0.707f;
  std::uint32_t seed = 1;  // noise
};

struct SoundRecipe {
  std::vector<SoundLayer> layers;
  float length = 0.f;  // seconds; 0 means "until the last layer's release ends"
  bool loop = false;   // tails past the end wrap to the start, so the seam is silent
  float peak = 0.8f;   // the rendered clip is scaled so its loudest sample is this
  float echoDelay = 0.f, echoFeedback = 0.f, echoMix = 0.f;
};

// Parses the JSON text of a recipe. On failure returns false, leaves a one-line reason
// in `error` and `out` unspecified.
bool ParseSoundRecipe(std::string_view text, SoundRecipe& out, std::string* error);

// "A4" → 440 Hz; sharps as "C#4", flats as "Bb3". Returns 0 for anything else.
float NoteFrequency(std::string_view note);

}  // namespace tv
