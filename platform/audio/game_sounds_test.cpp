// The game's own sound set in content/audio: every clip the game binds exists, loads,
// stays below full scale, and the music loops without a click.
#include "platform/audio/audio_system.h"
#include "platform/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

TEST(GameSounds, EveryBoundClipLoadsCleanly) {
  AudioSystem audio;
  ASSERT_EQ(audio.LoadClipFolder("content/audio"), 0);
  struct Row { const char* name; float minSeconds, maxSeconds; };
  const Row rows[] = {
      {"audioBackgrond", 4.f, 20.f}, {"audioRoadBonus", 4.f, 20.f},
      {"audioButton", 0.02f, 0.15f},  // a click must not lag a menu
      {"audioTapPlay", 0.1f, 0.6f}, {"audioOpenBox", 0.2f, 1.5f},
      {"audioSwipeMove", 0.1f, 0.4f}, {"audioSwipeUp", 0.1f, 0.4f}, {"audioSwipeDown", 0.1f, 0.4f},
      {"audioUpSkis", 0.2f, 1.f}, {"audioCollider", 0.05f, 0.4f}, {"audioColliderDie", 0.3f, 1.5f},
      {"audioSurprise", 0.2f, 1.f}, {"audioShowMessage", 0.1f, 0.5f}, {"audioRocket", 0.3f, 2.f},
      {"audioCable", 0.3f, 2.f}, {"audioTrapoline", 0.2f, 1.f}, {"audioBrokenGlass", 0.2f, 1.5f},
      {"audioParReborn", 0.3f, 2.f}, {"audioParColSkis", 0.1f, 1.f}, {"audioBonusText", 0.1f, 1.f},
      {"audioEatBonusBox", 0.1f, 1.f}, {"audioPoStart", 0.5f, 3.f}, {"audioPoNear", 0.5f, 3.f},
      {"audioPoFar", 0.5f, 3.f},
      // pickups and obstacles outside the game state's own list
      {"audioCoin", 0.1f, 0.4f},  // coins can come ten a second
      {"audioEatItem", 0.1f, 0.6f}, {"audioHorn", 0.3f, 2.f},
  };
  for (const Row& r : rows) {
    const SoundClipId id = audio.FindClip(r.name);
    ASSERT_TRUE(id) << r.name;
    const SoundStats s = MeasureSound(audio.ClipSamples(id));
    EXPECT_GE(s.seconds, r.minSeconds) << r.name;
    EXPECT_LE(s.seconds, r.maxSeconds) << r.name;
    EXPECT_LE(s.peak, 0.9f) << r.name << " would clip";
    EXPECT_GE(s.rms, 0.02f) << r.name << " is nearly silent";
  }
}

TEST(GameSounds, MusicLoopsWithoutAClick) {
  AudioSystem audio;
  for (const char* name : {"audioBackgrond", "audioRoadBonus"}) {
    const SoundClipId id = audio.LoadClip(name, std::string("content/audio/") + name + ".json");
    const auto pcm = audio.ClipSamples(id);
    ASSERT_GT(pcm.size(), 1000u) << name;
    // The step from the last sample to the first must look like any step inside the music.
    double sum = 0.0;
    for (std::size_t i = 1; i < pcm.size(); ++i) {
      const double d = static_cast<double>(pcm[i]) - pcm[i - 1];
      sum += d * d;
    }
    const double typical = std::sqrt(sum / static_cast<double>(pcm.size() - 1));
    const double seam = std::abs(static_cast<double>(pcm.front()) - pcm.back());
    EXPECT_LE(seam, 4.0 * typical) << name << ": seam step " << seam << ", typical " << typical;
  }
}

}  // namespace
}  // namespace tv
