#pragma once
// WatchCrash: the last crash, watched again. While a run goes it keeps a CrashReel of what was drawn
// near the runner; after the hit, the continue offer's WATCH button and the one over the result
// screens play the last 8 s from a chase camera, half speed over the last stretch, then put the
// player back exactly where they were.
//
//   watch  -> the run stays frozen (time scale 0: the offer's ring, timers and the world wait), every
//             other canvas is switched off, the stage's pieces show the reel far below the city
//   ends   -> at the reel's end, on BACK or on the back key: stage off, the canvases and the time
//             scale as they were; nothing of the run or the profile has changed
//
// Scene data: a root object with this component, its `stage` (inactive, at the origin, holding a
// tv::Camera of a lower depth than the run's, `chaseCamera`), its `overlay` canvas, and the
// `resultButton` on a canvas of its own above the result screens.
// Does not: re-run the game (the reel holds pictures, not inputs), record sound (only the hit is heard
// again) or particles, or keep a crash past the next run's start.

#include <vector>

#include "mainscreen/crash_reel.h"
#include "platform/scene/component.h"
#include "runner/chase_camera.h"

namespace tv {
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
  double watchTime() const { return time_; }

  void OnCreate() override;
  void OnDestroy() override;
  void OnAfterFrame(float dt) override;

 private:
  void Record(float dt);
  void Sample();
  void ShowMoment(double t, float realDt);
  void ShowResultButton();
  void HideOtherCanvases();
  void UpdateTexts();

  CrashReel reel_;
  ChaseCamera chase_;
  std::vector<tv::MeshRenderer*> proxies_;
  std::vector<int> proxyLook_;  // the look each proxy shows, -1 none
  int shown_ = 0;               // proxies switched on
  std::vector<tv::Ref<tv::ui::Canvas>> hidden_;
  bool watching_ = false;
  bool slowShown_ = false;
  float savedScale_ = 1;
  double time_ = 0;   // reel time of the moment on screen
  float hold_ = 0;    // real seconds the last picture has stayed
};

}  // namespace game
