#pragma once
// Renders a sound recipe into mono 16-bit samples at kSoundRate.
//
//   std::vector<std::int16_t> pcm = tv::RenderSound(recipe);
//   tv::SoundStats s = tv::MeasureSound(pcm);  // length, peak, loudness
//
// Does not: stream (a clip is rendered whole at load), or clip: the result is scaled so
// its loudest sample equals the recipe's peak, which is below full scale.

#include "platform/audio/sound_recipe.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tv {

std::vector<std::int16_t> RenderSound(const SoundRecipe& recipe);

struct SoundStats {
  float seconds = 0.f;
  float peak = 0.f;   // 0..1 of full scale
  float rms = 0.f;    // 0..1 of full scale
  float seam = 0.f;   // |last - first| sample step, 0..2: a click shows as a large step at a loop
};
SoundStats MeasureSound(std::span<const std::int16_t> pcm);

}  // namespace tv
