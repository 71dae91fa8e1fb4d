#pragma once
// WatchCrash: the last crash, watched again. While a run goes it keeps a CrashReel of what was drawn
// near the runner, the particles flying by and the sounds the run played; after the hit, the continue
// offer's WATCH button and the one over the result screens play the last 8 s from a chase camera,
// half speed over the last stretch, then put the player back exactly where they were.
//
//   watch  -> the run stays frozen (time scale 0: the offer's ring, timers and the world wait), every
//             other canvas is switched off, the stage's pieces show the reel far below the city, each
//             recorded sound plays again at its moment (at half pitch in the slow stretch, so it lasts
//             as long as its slowed picture) and the music is turned down
//   ends   -> at the reel's end, on BACK or on the back key: stage off, the canvases, the music and
//             the time scale as they were; nothing of the run or the profile has changed. Ended early,
//             the replayed sounds stop with it; at the end, the last of them rings out
//
// Scene data: a root object with this component, its `stage` (inactive, at the origin, holding a
// tv::Camera of a lower depth than the run's, `chaseCamera`), its `overlay` canvas, and the
// `resultButton` on a canvas of its own above the result screens.
// Does not: re-run the game (the reel holds pictures and sounds, not inputs), keep the menu's and
// dialogs' own sounds or the music in the reel, or keep a crash past the next run's start.

#include <array>
#include <vector>

#include "platform/audio/audio_system.h"

#include "mainscreen/crash_reel.h"
#include "platform/scene/component.h"
#include "runner/chase_camera.h"

namespace tv {
class AudioSource;
class MeshRenderer;
namespace ui {
class Canvas;
}
}  // namespace tv

namespace game {

class WatchCrash : public tv::Component {
  TV_COMPONENT(WatchCrash)
 public:
  tv::ObjectRef stage;         // the reel's pieces (made here) and the chase camera
  tv::ObjectRef chaseCamera;   // carries the tv::Camera of the replay
  tv::ObjectRef overlay;       // the replay's canvas
  tv::ObjectRef textCaption;   // "REPLAY"
  tv::ObjectRef slowMark;      // shown over the slow stretch
  tv::ObjectRef textSlow;
  tv::ObjectRef progress;      // an image whose fill is the part watched
  tv::ObjectRef textBack;
  tv::ObjectRef resultButton;  // over the result screens while the run's crash can be watched
  tv::ObjectRef textResultButton;
  FIELDS(stage, chaseCamera, overlay, textCaption, slowMark, textSlow, progress, textBack, resultButton,
         textResultButton)
  METHODS(ButtonWatch, ButtonBack)

  static WatchCrash* Main();

  // A crash is recorded and nothing is being watched.
  bool Watchable() const { return !watching_ && reel_.Watchable(); }
  bool watching() const { return watching_; }
  // Starts the watch; false (and nothing changes) when there is nothing to watch.
  bool Watch();
  // Back to what was on screen, as it was.
  void Finish();
  void ButtonWatch();  // the result screens' button
  void ButtonBack();   // the replay's own

  const CrashReel& reel() const { return reel_; }
  // The result screens' button, laid out while switched off, just before a run end shows it.
  void PrepareResultButton();
  double watchTime() const { return time_; }
  // The sounds this watch has played again so far, in order: every one the reel can hold, so an
  // early end can silence them all.
  static constexpr int kReplayVoices = CrashReel::kSounds;
  int replayedCount() const { return replayed_; }
  tv::VoiceId ReplayedVoice(int i) const { return voices_[static_cast<size_t>(i % kReplayVoices)]; }

  void OnCreate() override;
  void OnDestroy() override;
  void OnAfterFrame(float dt) override;

 private:
  void Record(float dt);
  void Sample();
  void SampleParticles(tv::Vec3 runner);
  void ListenToSounds();
  static void HeardSound(void* self, tv::SoundClipId clip, const tv::VoiceParams& params);
  void PlaySoundsUpTo(double t);
  void DuckMusic(bool duck);
  void ShowMoment(double t, float realDt);
  void Place(int proxy, const ReelPiece& at, tv::Vec3 position, tv::Quat rotation, tv::Vec3 scale, tv::Color tint);
  void ShowResultButton();
  void HideOtherCanvases();
  void UpdateTexts();

  CrashReel reel_;
  ChaseCamera chase_;
  std::vector<tv::MeshRenderer*> proxies_;
  std::vector<int> proxyLook_;  // the look each proxy shows, -1 none
  int shownPieces_ = 0;         // proxies switched on, from the first
  int shownParticles_ = 0;      // particle proxies switched on, from kPiecesPerSample
  std::vector<tv::Ref<tv::ui::Canvas>> hidden_;
  tv::AudioSystem* listening_ = nullptr;  // the audio system whose sounds are recorded
  std::array<tv::SoundClipId, 3> menuClips_{};  // buttons and dialogs: not part of the run
  bool recording_ = false;
  tv::MeshId particleMesh_;
  int nextSound_ = 0;  // the next reel sound to play again
  int replayed_ = 0;
  std::array<tv::VoiceId, kReplayVoices> voices_{};
  struct Ducked {
    tv::Ref<tv::AudioSource> source;
    float volume = 1;
  };
  std::array<Ducked, 4> ducked_{};
  int duckedCount_ = 0;
  bool watching_ = false;
  bool slowShown_ = false;
  float savedScale_ = 1;
  double time_ = 0;   // reel time of the moment on screen
  float hold_ = 0;    // real seconds the last picture has stayed
};

}  // namespace game
