/*
 * Checks the recipe parser on its own and then together with the synthesiser. Parser tests compare
 * note frequencies, error texts and expanded layers; synthesiser tests render short recipes and
 * measure the samples for length, peak, pitch and wrapped tails. Expected values follow from the
 * recipe's own numbers, so a changed recipe needs new ones.
 */
#include "platform/audio/sound_recipe.h"
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

TEST(SoundRecipe, NoteNames) {
  struct Row { const char* note; float hz; };
  const Row rows[] = {
      {"A4", 440.f}, {"A5", 880.f}, {"C4", 261.63f}, {"C#4", 277.18f}, {"Db4", 277.18f},
      {"B3", 246.94f}, {"G2", 98.f},
      {"H4", 0.f}, {"A", 0.f}, {"A44", 0.f}, {"x", 0.f}, {"", 0.f},  // not notes
  };
  // The table gives rounded frequencies, hence the tolerance; a refused name must yield 0.
  for (const Row& r : rows) EXPECT_NEAR(NoteFrequency(r.note), r.hz, 0.05f) << r.note;
}

TEST(SoundRecipe, BadRecipesAreRefusedWithAReason) {
  struct Row { const char* why; const char* json; const char* mentions; };
  const Row rows[] = {
      {"not JSON", "{layers:", "JSON"},
      {"typo in a key", R"({"layers":[{"wave":"sine","duraton":0.1}]})", "duraton"},
      {"unknown wave", R"({"layers":[{"wave":"organ"}]})", "organ"},
      {"negative duration", R"({"layers":[{"duration":-1}]})", "duration"},
      {"frequency out of range", R"({"layers":[{"freq":50000}]})", "freq"},
      {"bad note", R"({"layers":[{"note":"Q4"}]})", "Q4"},
      {"no sound at all", R"({"peak":0.5})", "layer"},
      {"silent by length", R"({"layers":[{"duration":0,"release":0}]})", "no sound"},
      {"too long", R"({"layers":[{"duration":59,"release":5}]})", "60 s"},
      {"unknown instrument", R"({"pattern":{"instruments":{},"tracks":[{"instrument":"bass","notes":"A2"}]}})",
       "bass"},
      {"bad pattern note", R"({"pattern":{"instruments":{"b":{}},"tracks":[{"instrument":"b","notes":"A2 zz"}]}})",
       "zz"},
      {"wrong type", R"({"layers":[{"gain":"loud"}]})", "gain"},
  };
  for (const Row& r : rows) {
    SoundRecipe recipe;
    std::string error;
    EXPECT_FALSE(ParseSoundRecipe(r.json, recipe, &error)) << r.why;
    // Looks only for the offending word, so messages can be reworded as long as they still name
    // the culprit.
    EXPECT_NE(error.find(r.mentions), std::string::npos) << r.why << ": " << error;
  }
}

std::vector<std::int16_t> Render(const char* json) {
  SoundRecipe recipe;
  std::string error;
  // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(ParseSoundRecipe(json, recipe, &error)) << error;
  return RenderSound(recipe);
}

TEST(Synth, LengthAndPeakFollowTheRecipe) {
  const auto pcm = Render(R"({"peak":0.5,"layers":[{"wave":"square","duration":0.2,"release":0.05},
                                                   {"wave":"saw","start":0.1,"duration":0.2,"release":0}]})");
  const SoundStats s = MeasureSound(pcm);
  // The first layer ends at 0.2 + 0.05 = 0.25 s, the second at 0.1 + 0.2 = 0.3 s.
  EXPECT_NEAR(s.seconds, 0.3f, 0.001f);  // the second layer ends last
  EXPECT_NEAR(s.peak, 0.5f, 0.001f);
}

TEST(Synth, PitchFollowsTheSweep) {
  // Count rising zero crossings in the first and last 50 ms of a 220 → 880 Hz sweep.
  const auto pcm = Render(R"({"layers":[{"freq":220,"to":880,"sweep":"linear","duration":1,"release":0}]})");
  auto hz = [&](std::size_t from) {
    int crossings = 0;
    // 2205 samples are 50 ms at 44100 Hz, so one crossing more or less moves the result by 20 Hz.
    for (std::size_t i = from + 1; i < from + 2205; ++i) crossings += (pcm[i - 1] < 0 && pcm[i] >= 0) ? 1 : 0;
    return crossings / 0.05f;
  };
  // The pitch climbs 660 Hz a second, so this window averages about 236 Hz. The last one averages
  // about 862 Hz, and starting it 2300 samples from the end keeps all its reads inside the clip.
  EXPECT_NEAR(hz(0), 230.f, 30.f);
  EXPECT_NEAR(hz(pcm.size() - 2300), 870.f, 40.f);
}

TEST(Synth, LoopingClipWrapsItsTailToTheStart) {
  // One long note that starts near the end: looping, its tail sounds at the clip's start.
  const char* base = R"({"length":0.5,"loop":%s,"layers":[{"start":0.45,"duration":0.1,"release":0}]})";
  char once[200], loop[200];
  // Both recipes come from one template, so the loop flag is their only difference.
  std::snprintf(once, sizeof once, base, "false");
  std::snprintf(loop, sizeof loop, base, "true");
  const auto a = Render(once), b = Render(loop);
  ASSERT_EQ(a.size(), b.size());
  // The note runs 0.05 s past the 0.5 s clip, which is 2205 samples. Sample 1000 lies inside that
  // wrapped part, yet long before the note's own start at 0.45 s.
  EXPECT_EQ(a[1000], 0);
  EXPECT_NE(b[1000], 0);
}

TEST(Synth, PatternPlacesNotesOnSteps) {
  // 120 bpm, 2 steps a beat: 0.25 s a step. A rest, a held note, a drum hit.
  SoundRecipe r;
  std::string error;
  ASSERT_TRUE(ParseSoundRecipe(R"({"pattern":{"bpm":120,"stepsPerBeat":2,
      "instruments":{"lead":{"gate":0.5},"kick":{"note":"C2","duration":0.1}},
      "tracks":[{"instrument":"lead","notes":". A4 - ."},{"instrument":"kick","notes":"x ."}]}})",
                               r, &error))
      << error;
  EXPECT_TRUE(r.loop);
  // The longest track has four steps of 0.25 s.
  EXPECT_FLOAT_EQ(r.length, 1.f);
  ASSERT_EQ(r.layers.size(), 3u);  // the lead's note, and the kick line repeated to fill the bar
  EXPECT_FLOAT_EQ(r.layers[0].start, 0.25f);
  EXPECT_FLOAT_EQ(r.layers[0].duration, 0.25f);  // two steps held, half gated
  EXPECT_NEAR(r.layers[0].freq, 440.f, 0.01f);
  // Layers are stored track by track, so index 2 is the kick's second hit, on step 2. Its length
  // stays at the instrument's 0.1 s, not the step's 0.25 s.
  EXPECT_FLOAT_EQ(r.layers[2].start, 0.5f);
  EXPECT_FLOAT_EQ(r.layers[2].duration, 0.1f);
}

}  // namespace
}  // namespace tv
