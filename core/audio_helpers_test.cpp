// The effect-player pool, the coin-pitch series and looping music.
#include <gtest/gtest.h>

#include <cmath>

#include "core/modules.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/scene/world.h"

namespace game {
namespace {

// Three effect players are registered in the global Modules and kept as raw pointers in the same
// order, so a test can tell from sources[i] which player the pool picked. At() steps the world in
// ticks of 0.01 s; its 1e-6 slack keeps rounding in the clock from adding an extra tick.
class AudioHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    tv::SetCurrentAudio(&audio);
    // A long clip, so a source stays busy until the test lets it end.
    audio.AddClip("audioCoin", std::vector<std::int16_t>(tv::kSoundRate * 10, 1000));
    audio.AddClip("audioButton", std::vector<std::int16_t>(tv::kSoundRate * 10, 1000));
    // Must come before the loop, which appends to Modules.audioSource; a reset after it would
    // empty the pool.
    Modules = ModulesState{};
    for (int i = 0; i < 3; ++i) {
      tv::SceneObject* o = world.CreateObject("Effect" + std::to_string(i));
      sources.push_back(o->Add<tv::AudioSource>());
      Modules.audioSource.push_back(o->ref());
    }
  }
  // Modules and the current audio are globals, so they are cleared while the fixture's members
  // still exist; otherwise the next test would start with stale references.
  void TearDown() override {
    Modules = ModulesState{};
    tv::SetCurrentAudio(nullptr);
  }
  // Moves game time on to `t` seconds.
  void At(double t) {
    while (world.clock().sinceStart + 1e-6 < t) world.Step(0.01f);
  }
  void StopAll() {
    for (auto* s : sources) s->Stop();
  }

  // Declared before world because members are destroyed in reverse order: the world and its
  // sources go first, while the audio system still exists.
  tv::AudioSystem audio;
  tv::World world;
  std::vector<tv::AudioSource*> sources;
};

TEST_F(AudioHelpers, CoinSeriesRisesThenHolds) {
  const float expected[] = {0.75f, 0.79f, 0.83f, 0.87f, 0.91f, 0.95f, 0.95f, 0.95f};
  double t = 1.0;
  for (float pitch : expected) {
    At(t);
    // Frees the players, so each coin lands on sources[0] and its pitch can be read there.
    StopAll();
    Modules.PlayAudioClipFree("audioCoin", true);
    ASSERT_TRUE(sources[0]->IsPlaying());
    EXPECT_NEAR(sources[0]->pitch, pitch, 1e-4) << "at " << t;
    t += 0.2;
  }
  // A pause of half a second starts a new series.
  At(t + 0.5);
  // The last coin played at 2.4 and t already stands at 2.6, so this one comes at 3.1, 0.7 s
  // later.
  StopAll();
  Modules.PlayAudioClipFree("audioCoin", true);
  EXPECT_NEAR(sources[0]->pitch, 0.75f, 1e-4);
}

TEST_F(AudioHelpers, CoinsTooCloseAreSilentAndDoNotAdvance) {
  At(1.0);
  Modules.PlayAudioClipFree("audioCoin", true);
  At(1.05);
  Modules.PlayAudioClipFree("audioCoin", true);
  EXPECT_FALSE(sources[1]->IsPlaying());
  EXPECT_NEAR(Modules.pitchCoin, 0.75f, 1e-4);
  At(1.2);
  Modules.PlayAudioClipFree("audioCoin", true);
  // The first player is still busy, so this coin takes the second. 0.79 is the second step of the
  // series, so the coin at 1.05 was not counted.
  EXPECT_NEAR(sources[1]->pitch, 0.79f, 1e-4);
}

TEST_F(AudioHelpers, EffectsOffPlayNothingAndKeepTheSeries) {
  At(1.0);
  Modules.volumeAction = 0;
  Modules.PlayAudioClipFree("audioCoin", true);
  Modules.PlayAudioClipFree("audioButton", false);
  for (auto* s : sources) EXPECT_FALSE(s->IsPlaying());
  EXPECT_FLOAT_EQ(Modules.oldTime, 0);
  EXPECT_FLOAT_EQ(Modules.pitchCoin, 0.95f);
  Modules.PlayAudioClipFree("", false);  // no clip: nothing, and no crash
}

TEST_F(AudioHelpers, BusyPoolCutsTheFirstSource) {
  for (int i = 0; i < 3; ++i) Modules.PlayAudioClipFree("audioButton", false);
  for (auto* s : sources) EXPECT_TRUE(s->IsPlaying());
  Modules.PlayAudioClipFree("audioCoin", false);
  EXPECT_EQ(sources[0]->clip, "audioCoin");
  EXPECT_FLOAT_EQ(sources[0]->pitch, 1);
  EXPECT_EQ(sources[1]->clip, "audioButton");
  // A destroyed player is skipped rather than crashing the pool.
  world.Destroy(&sources[0]->object());
  // The remaining players are busy, so the cut falls on the first live one. sources[0] must not be
  // read from here on.
  Modules.PlayAudioClipFree("audioCoin", false);
  EXPECT_EQ(sources[1]->clip, "audioCoin");
}

TEST_F(AudioHelpers, MusicLoopsOnItsOwnSourceAtTheMusicVolume) {
  for (int volume : {1, 0}) {
    tv::SceneObject* holder = world.CreateObject("Music");
    Modules.volumeBackground = volume;
    Modules.PlayAudioClipLoop("audioButton", holder->ref());
    auto* s = holder->Get<tv::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->volume, static_cast<float>(volume));
    EXPECT_TRUE(s->IsPlaying()) << "switched-off music keeps playing silently";
    Modules.PlayAudioClipLoop("audioButton", holder->ref());  // again: still one source
    int count = 0;
    // Get returns a single component and would hide a duplicate, so the sources are counted one by
    // one.
    for (auto& c : holder->components()) count += dynamic_cast<tv::AudioSource*>(c.get()) != nullptr;
    EXPECT_EQ(count, 1);
  }
}

}  // namespace
}  // namespace game
