/*
 * Checks sources and listeners on a null device, moving the audio clock by hand in steps of 1/60
 * s. The fixture makes its own audio system current before it adds the source, so the components
 * reach it through Audio(), and restores the built-in one afterwards. The clips hold constant
 * samples, since only their lengths matter here.
 */
#include "platform/audio/audio_source.h"

#include "platform/scene/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tv {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentAudio(&audio);
    audio.AddClip("beep", std::vector<std::int16_t>(kSoundRate / 2, 1000));   // 0.5 s
    audio.AddClip("long", std::vector<std::int16_t>(kSoundRate * 2, 1000));  // 2 s
    obj = world.CreateObject("Speaker");
    src = obj->Add<AudioSource>();
  }
  void TearDown() override { SetCurrentAudio(nullptr); }
  void Frames(float seconds) {
    // Rounded, so a product just under a whole number does not lose a step: 0.4 s gives 24 steps.
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 60)); ++i) StepAudio(1.f / 60.f);
  }
  AudioSystem audio;
  World world;
  SceneObject* obj = nullptr;
  AudioSource* src = nullptr;
};

TEST_F(AudioSourceTest, PlayStopAndEndOnTheNullDevice) {
  struct Row { const char* why; const char* clip; bool loop; float pitch; bool stop; float after; bool playing; };
  // The 0.5 s clip at pitch 0.75 lasts about 0.67 s, which is why it still plays after 0.6 s when
  // the same clip at pitch 1 has ended.
  const Row rows[] = {
      {"plays while the clip lasts", "beep", false, 1.f, false, 0.4f, true},
      {"ends with the clip", "beep", false, 1.f, false, 0.6f, false},
      {"a coin pitch plays slower and longer", "beep", false, 0.75f, false, 0.6f, true},
      {"looping keeps going", "beep", true, 1.f, false, 3.f, true},
      {"stopped", "long", true, 1.f, true, 0.f, false},
      {"an unknown clip plays nothing", "nope", false, 1.f, false, 0.f, false},
      {"no clip plays nothing", "", false, 1.f, false, 0.f, false},
  };
  for (const Row& r : rows) {
    src->Stop();
    src->clip = r.clip;
    src->loop = r.loop;
    src->pitch = r.pitch;
    src->Play();
    if (r.stop) src->Stop();
    Frames(r.after);
    EXPECT_EQ(src->IsPlaying(), r.playing) << r.why;
  }
}

TEST_F(AudioSourceTest, PlayRestartsAndOneShotsOverlap) {
  src->clip = "long";
  src->Play();
  Frames(1.f);
  src->Play();  // a second Play starts the clip again
  // No frame has run since the second Play, so the new voice still stands at its first sample.
  EXPECT_NEAR(src->time(), 0.f, 1e-6f);
  src->PlayOneShot(audio.FindClip("beep"));
  EXPECT_EQ(audio.PlayingCount(), 2);
  src->Stop();  // stops the one-shots too
  EXPECT_EQ(audio.PlayingCount(), 0);
  src->PlayOneShot(audio.FindClip("beep"));
  EXPECT_TRUE(src->IsPlaying());  // a one-shot alone counts as playing
}

TEST_F(AudioSourceTest, ChangesReachTheSoundThatIsPlaying) {
  src->clip = "long";
  src->Play();
  src->SetPitch(2.f);
  Frames(1.05f);
  EXPECT_FALSE(src->IsPlaying());  // 2 s at double speed
  src->SetClip("beep");
  src->SetLoop(true);
  src->Play();
  src->SetLoop(false);
  // The pitch of 2 set above stays in the field, so this clip lasts 0.25 s and 0.3 s is enough to
  // end it.
  Frames(0.3f);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(AudioSourceTest, EnableAndDisable) {
  SceneObject* music = world.CreateObject("Music");
  // Hidden before the source is added, so the fields can be filled in before enabling starts the
  // sound.
  music->SetActive(false);
  auto* m = music->Add<AudioSource>();
  m->clip = "beep";
  m->loop = true;
  m->playOnEnable = true;
  EXPECT_FALSE(m->IsPlaying());
  music->SetActive(true);
  EXPECT_TRUE(m->IsPlaying());
  music->SetActive(false);  // a hidden object falls silent
  EXPECT_FALSE(m->IsPlaying());
  music->SetActive(true);
  world.Destroy(music);
  // Counts the whole pool, because the destroyed source can no longer be asked.
  EXPECT_EQ(audio.PlayingCount(), 0);
}

TEST_F(AudioSourceTest, ListenerSetsTheGameVolume) {
  auto* l = obj->Add<AudioListener>();
  l->SetVolume(0.25f);
  EXPECT_FLOAT_EQ(audio.MasterGain(), 0.25f);
}

}  // namespace
}  // namespace tv
