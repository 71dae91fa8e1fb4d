// The last crash watched again from the real main scene, stepped at full speed: the WATCH button of
// the continue offer and of the result screens plays the reel and brings the player back to the same
// screen, with the run, its offer and the saved profile exactly as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "mainscreen/continue_dialogs.h"
#include "mainscreen/watch_crash.h"
#include "platform/audio/audio_source.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/state_dump.h"
#include "tests/support/main_scene.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kOffer = "MainGame/containMainGame/Dialogs/mesSaveMeBox";
constexpr const char* kMusic = "MainGame/containMainGame/CamContent/MainCamera";

// Every sound that starts while it is alive, with the watch's reel time at that moment; whoever
// listened before still hears them.
class SoundLog {
 public:
  struct Heard {
    uint32_t clip;
    float pitch;
    double at;
  };
  explicit SoundLog(const WatchCrash& watch)
      : watch_(watch), before_(tv::Audio().startListener()), user_(tv::Audio().startListenerUser()) {
    tv::Audio().SetStartListener(&SoundLog::Hear, this);
  }
  ~SoundLog() { tv::Audio().SetStartListener(before_, user_); }
  // What was heard but the taps on buttons.
  std::vector<Heard> Run() const {
    std::vector<Heard> run;
    const uint32_t tap = tv::Audio().FindClip(Modules.audioButton).value;
    for (const Heard& h : heard) if (h.clip != tap) run.push_back(h);
    return run;
  }
  std::vector<Heard> heard;

 private:
  static void Hear(void* self, tv::SoundClipId clip, const tv::VoiceParams& p) {
    auto* log = static_cast<SoundLog*>(self);
    log->heard.push_back({clip.value, p.pitch, log->watch_.watchTime()});
    if (log->before_) log->before_(log->user_, clip, p);
  }
  const WatchCrash& watch_;
  tv::AudioSystem::StartListener before_;
  void* user_;
};

class WatchTheCrash : public MainSceneTest {
 public:
  void SetUp() override {
    tv::Audio().LoadClipFolder("content/audio");  // the run's sounds, heard on the null device
    ASSERT_NO_FATAL_FAILURE(LoadMainScene("Wch00123456789abcdef"));
    Modules.gameGuide = "NO";
    Modules.bonusFirst = 1;
    Modules.totalKey = 3;
    watch = WatchCrash::Main();
    ASSERT_NE(watch, nullptr);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove(DumpFile(), ec);
    MainSceneTest::TearDown();
  }

  // A run left to itself: the runner goes straight into the first obstacle in its lane.
  void CrashIntoTheOffer() {
    PageMainGame::Main()->ClickPlayGame(false);
    ASSERT_TRUE(Until([&] { return Offer() && Offer()->mesShow(); }, 60)) << "no crash and no offer";
  }
  MessageSaveMe* Offer() {
    tv::SceneObject* o = Find(kOffer);
    return o && o->activeInHierarchy() ? o->Get<MessageSaveMe>() : nullptr;
  }
  static std::string DumpFile() {
    return (fs::temp_directory_path() / ("tollvane-watch-" + std::to_string(::getpid()) + ".json")).string();
  }
  // Everything a dump shows but the frame count, the clock and the watch's own objects.
  json State() {
    EXPECT_TRUE(tv::WriteStateDump(DumpFile(), world, &app::DumpGameState));
    std::ifstream in(DumpFile());
    json dump = json::parse(in, nullptr, false);
    EXPECT_FALSE(dump.is_discarded());
    json objects = json::array();
    for (json& o : dump["objects"]) {
      const std::string path = o["path"];
      // The watch's own objects, and the sound pool that played its button's click.
      if (path.rfind("MainGame/WatchCrash", 0) == 0 || path.rfind("LoadData/Resources/AudioPool", 0) == 0) continue;
      // To a millimetre: the runner's shadow follows a fresh ground probe each frame.
      for (json& v : o["position"]) v = std::round(v.get<double>() * 1000) / 1000;
      objects.push_back(o);
    }
    return {{"modules", dump["modules"]}, {"store", dump["store"]}, {"objects", objects}};
  }
  // What changed between two states, as a JSON patch: empty when nothing did.
  static std::string Changes(const json& from, const json& to) {
    json patch = json::diff(from, to);
    for (json& change : patch) {  // name the object, not only its place in the list
      const std::string at = change["path"];
      if (at.rfind("/objects/", 0) == 0) change["object"] = from["objects"][std::stoi(at.substr(9))]["path"];
    }
    return patch.empty() ? "" : patch.dump().substr(0, 3000);
  }
  // Steps the watch to its end; the real seconds it took.
  double WatchToTheEnd() {
    int frames = 0;
    while (watch->watching() && frames < 60 * 30) {
      Frame();
      ++frames;
    }
    EXPECT_FALSE(watch->watching()) << "the watch never ended";
    return frames * kStep;
  }

  float MusicVolume() {
    tv::SceneObject* o = Find(kMusic);
    auto* music = o ? o->Get<tv::AudioSource>() : nullptr;
    return music && music->IsPlaying() ? music->volume : -1;
  }

  WatchCrash* watch = nullptr;
};

TEST_F(WatchTheCrash, FromTheOfferItPlaysAndComesBackToTheOfferAsItWas) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  Frames(0.5);
  ASSERT_TRUE(Shown(std::string(kOffer) + "/ButtonWatch"));
  const int ringStep = Offer()->tunTime();
  const json before = State();

  Click(std::string(kOffer) + "/ButtonWatch");
  ASSERT_TRUE(watch->watching());
  EXPECT_TRUE(Shown("MainGame/WatchCrash/Overlay"));
  EXPECT_EQ(tv::Camera::Main(world), Find("MainGame/WatchCrash/Stage/ChaseCamera")->Get<tv::Camera>())
      << "the replay is seen through its own chase camera";
  const CrashReel& reel = watch->reel();
  EXPECT_NEAR(reel.hitTime() - reel.startTime(), CrashReel::kLength, CrashReel::kSampleStep);

  // Full speed until 1.5 s before the hit, then half speed with the slow-motion mark up.
  Frames(2);
  EXPECT_NEAR(watch->watchTime() - reel.startTime(), 2, 0.05);
  EXPECT_FALSE(Shown("MainGame/WatchCrash/Overlay/SlowMark"));
  Frames(5);
  EXPECT_TRUE(Shown("MainGame/WatchCrash/Overlay/SlowMark"));
  const double slowFrom = watch->watchTime();
  Frames(1);
  EXPECT_NEAR(watch->watchTime() - slowFrom, 0.5, 0.05);
  EXPECT_EQ(Offer()->tunTime(), ringStep) << "the offer's ring waits while the crash is watched";

  const double took = 8 + WatchToTheEnd();
  EXPECT_NEAR(took, reel.WatchSeconds() + 0.5, 0.1) << "the whole reel, then a short hold on its last picture";
  EXPECT_FALSE(Shown("MainGame/WatchCrash/Overlay"));
  EXPECT_EQ(Changes(before, State()), "") << "the run, its offer and the profile are as they were";

  // The offer goes on from where its ring was: a continue still plays on.
  ASSERT_NE(Offer(), nullptr);
  EXPECT_TRUE(Offer()->mesShow());
  Click(std::string(kOffer) + "/Panel/ButtonSaveMe");
  EXPECT_EQ(Modules.totalKey, 2);
  EXPECT_TRUE(Until([] { return Modules.statusGame == StatusGame::play; }, 3));
  Frame();
  EXPECT_FALSE(watch->reel().hit()) << "the continued run records its next crash afresh";
}

TEST_F(WatchTheCrash, TheBackKeyEndsTheWatchWithoutReachingTheOfferAndItCanBeWatchedAgain) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  Frames(0.5);  // the offer has finished opening
  const json before = State();
  Click(std::string(kOffer) + "/ButtonWatch");
  Frames(1);
  Back();
  EXPECT_FALSE(watch->watching());
  ASSERT_NE(Offer(), nullptr) << "the back key ended the watch, not the offer";
  EXPECT_TRUE(Offer()->mesShow());
  EXPECT_EQ(Changes(before, State()), "");
  // And once more, to the end: a second watch shows the same and puts back the same.
  Click(std::string(kOffer) + "/ButtonWatch");
  ASSERT_TRUE(watch->watching());
  WatchToTheEnd();
  EXPECT_EQ(Changes(before, State()), "") << "after a second watch";
}

TEST_F(WatchTheCrash, TheResultScreensHaveTheirOwnButtonUntilTheNextRun) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  ASSERT_TRUE(Until([&] { return Shown("MainGame/containHighScore"); }, 6)) << "the offer timed out to the new best";
  const std::string button = "MainGame/WatchCrash/ResultCanvas/ButtonWatch";
  ASSERT_TRUE(Until([&] { return Shown(button); }, 1));
  Frames(1);
  const json before = State();
  Click(button);
  ASSERT_TRUE(watch->watching());
  EXPECT_FALSE(Shown(button));
  WatchToTheEnd();
  EXPECT_TRUE(Shown(button));
  EXPECT_EQ(Changes(before, State()), "") << "the result screen and the profile are as they were";

  Back();  // from the new best on to the leaderboards: still the same run's end
  ASSERT_TRUE(Until([&] { return Shown("MainGame/containAchievement"); }, 3));
  Frames(0.2);
  EXPECT_TRUE(Shown(button));
  Back();  // and home, to a new run
  ASSERT_TRUE(Until([] { return Modules.statusGame == StatusGame::menu; }, 10));
  Frames(0.2);
  EXPECT_FALSE(Shown(button));
  EXPECT_FALSE(watch->Watch()) << "a new run has nothing to watch";
}

TEST_F(WatchTheCrash, TheRunsSoundsPlayAgainAtTheirMomentsSlowedWithThePicture) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  Frames(0.5);
  const CrashReel& reel = watch->reel();
  const uint32_t die = tv::Audio().FindClip(Modules.audioColliderDie).value;
  std::vector<ReelSound> recorded;
  for (int i = reel.FirstSoundAt(reel.startTime()); i < reel.soundCount(); ++i) recorded.push_back(reel.Sound(i));
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.back().clip, die) << "the crash is the last sound of the run";
  EXPECT_NEAR(recorded.back().time, reel.hitTime(), 2 * kStep);
  const float music = MusicVolume();
  ASSERT_GT(music, 0) << "the music plays during the offer";

  SoundLog log(*watch);
  Click(std::string(kOffer) + "/ButtonWatch");
  float musicWhileWatching = 0;
  while (watch->watching()) {
    Frame();
    if (watch->watching()) musicWhileWatching = MusicVolume();
  }
  EXPECT_NEAR(musicWhileWatching, music * 0.3f, 1e-4f) << "the music is turned down while watching";
  EXPECT_EQ(MusicVolume(), music) << "and back up after";

  // Each sound of the watched stretch once, in order, as the picture reaches its moment; in the slow
  // stretch at half pitch, so it lasts as long as its slowed picture.
  const std::vector<SoundLog::Heard> heard = log.Run();
  ASSERT_EQ(heard.size(), recorded.size()) << "every sound once, and nothing else";
  for (size_t i = 0; i < heard.size(); ++i) {
    EXPECT_EQ(heard[i].clip, recorded[i].clip) << i;
    EXPECT_GE(heard[i].at, recorded[i].time) << i;
    EXPECT_LE(heard[i].at - recorded[i].time, kStep) << i;
    EXPECT_FLOAT_EQ(heard[i].pitch, recorded[i].pitch * reel.Pace(recorded[i].time)) << i;
  }
  const struct {
    const char* stretch;
    double from, to;
    float pace;
  } stretches[] = {
      {"before the slow stretch", reel.startTime(), reel.hitTime() - CrashReel::kSlow, 1.f},
      {"in the slow stretch", reel.hitTime() - CrashReel::kSlow, reel.endTime(), 0.5f},
  };
  for (const auto& c : stretches) {
    int n = 0;
    for (const ReelSound& r : recorded) n += r.time >= c.from && r.time < c.to && reel.Pace(r.time) == c.pace;
    EXPECT_GT(n, 0) << "the crash has sounds " << c.stretch;
  }
}

TEST_F(WatchTheCrash, EndedEarlyTheReplayedSoundsStopAndTheMusicComesBack) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  Frames(0.5);
  const float music = MusicVolume();
  const struct {
    const char* how;
    bool key;
  } ends[] = {{"the back key", true}, {"the BACK button", false}};
  for (const auto& c : ends) {
    Click(std::string(kOffer) + "/ButtonWatch");
    ASSERT_TRUE(Until([&] { return watch->watchTime() > watch->reel().hitTime() + 0.05; }, 15)) << c.how;
    ASSERT_GT(watch->replayedCount(), 0) << c.how;
    int playing = 0;
    const int voices = std::min(watch->replayedCount(), WatchCrash::kReplayVoices);
    for (int i = 0; i < voices; ++i) playing += tv::Audio().IsPlaying(watch->ReplayedVoice(i));
    EXPECT_GT(playing, 0) << "the crash rings as the watch is left, by " << c.how;
    std::vector<tv::VoiceId> replayed;
    for (int i = 0; i < voices; ++i) replayed.push_back(watch->ReplayedVoice(i));
    if (c.key) {
      Back();
    } else {
      Click("MainGame/WatchCrash/Overlay/TopBar/ButtonBack");
    }
    ASSERT_FALSE(watch->watching()) << c.how;
    for (tv::VoiceId v : replayed) EXPECT_FALSE(tv::Audio().IsPlaying(v)) << "still heard after " << c.how;
    EXPECT_EQ(MusicVolume(), music) << c.how;
    SoundLog log(*watch);
    Frames(0.5);
    EXPECT_TRUE(log.heard.empty()) << "nothing of the replay after " << c.how;
  }
}

TEST_F(WatchTheCrash, TheParticlesFlyingNearTheRunnerAreInTheWatch) {
  ASSERT_NO_FATAL_FAILURE(CrashIntoTheOffer());
  Frames(0.5);
  Click(std::string(kOffer) + "/ButtonWatch");
  tv::SceneObject* stage = Find("MainGame/WatchCrash/Stage");
  ASSERT_NE(stage, nullptr);
  const CrashReel& reel = watch->reel();
  int most = 0, mismatched = 0;
  std::string material;
  while (watch->watching()) {
    // The particles' stand-ins are the stage's last children, after the pieces' ones.
    int shown = 0;
    const auto& children = stage->children();
    for (size_t i = children.size() - CrashReel::kParticlesPerSample; i < children.size(); ++i) {
      auto* r = children[i]->Get<tv::MeshRenderer>();
      if (!r || !r->enabled()) continue;
      ++shown;
      material = r->material;
    }
    const CrashReel::Moment m = reel.At(watch->watchTime());
    const int expected = std::min(reel.PieceCount(m.a) - reel.MeshPieceCount(m.a), CrashReel::kParticlesPerSample);
    mismatched += shown != expected;
    most = std::max(most, shown);
    Frame();
  }
  EXPECT_EQ(mismatched, 0) << "each moment shows its sample's particles";
  EXPECT_GT(most, 10) << "coin sparkle and dust fly in the watched stretch";
  EXPECT_FALSE(material.empty());
}

}  // namespace
}  // namespace game
