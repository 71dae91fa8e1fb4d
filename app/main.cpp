// tollvane: the game. The frame loop lives here and nowhere else.
//
// Frame order (fixed; tests and the game rely on it):
//   1. clock: the frame's delta (1/60 s headless, measured and clamped in a window)
//   2. input: device events and due script events become this frame's events; the interface takes
//      the presses and `click PATH` events it handles; then systems' EarlyFrame
//   3. fixed steps: 0.02 s of scaled time each, at most 5 a frame (OnFixedStep, then physics and its
//      contact callbacks)
//   4. OnFirstFrame / OnFrame
//   5. timers that fell due, then tasks
//   6. OnAfterFrame, then animation and audio (systems' AfterFrame)
//   7. render (and a screenshot when it is due); headless, the interface is laid out instead so
//      presses hit what a player would have seen
//   8. end of frame: destroyed objects are freed, a requested scene is loaded
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/frame_step.h"
#include "app/game_hooks.h"
#include "app/options.h"
#include "app/pacing_report.h"
#include "app/replay_hooks.h"
#include "platform/device/system_actions.h"
#include "platform/input/input.h"
#include "platform/render/frame_pacing.h"
#include "platform/render/presenter.h"
#include "platform/scene/random.h"
#include "platform/scene/verbose.h"
#include "platform/scene/state_dump.h"
#include "platform/scene/world.h"

namespace {

using app::kHeadlessFrame;

// The folder an output file goes into must exist before the run, so a long run is not wasted on a
// file that cannot be written. "" when it does.
std::string MissingFolder(const std::string& file) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(file).parent_path();
  std::error_code ec;
  if (folder.empty() || fs::is_directory(folder, ec)) return "";
  return folder.string();
}

std::string FindContentDir(const app::Options& o, const char* argv0) {
  namespace fs = std::filesystem;
  if (!o.contentDir.empty()) return o.contentDir;
  if (const char* env = std::getenv("TOLLVANE_CONTENT")) return env;
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  // Next to an installed program, or in the source tree of a build folder (build/<preset>/app/).
  for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    if (fs::exists(dir / "content" / "scenes", ec)) return (dir / "content").string();
  }
  return "content";
}

int Run(const app::Options& o, const char* argv0) {
  tv::World world;
  world.SetContentDir(FindContentDir(o, argv0));
  tv::Random::Seed(o.seed);
  tv::SetVerbose(o.verbose);
  app::RegisterAllComponents();

  tv::Input& input = tv::Input::Get();
  input.Reset();
  tv::PresenterOptions po;
  po.headless = o.headless;
  po.offscreen = o.headless && !o.screenshotFile.empty();
  po.fullscreen = o.fullscreen;
  po.width = o.window[0];
  po.height = o.window[1];
  // The window's frame rate: --fps for this launch, else the player's setting, followed as it changes.
  int rate = o.fps ? *o.fps : tv::RequestedFrameRate();
  po.fps = rate;
  input.SetScreenSize({static_cast<float>(po.width), static_cast<float>(po.height)});
  std::string error;
  if (!o.inputFile.empty() && !tv::LoadInputScript(o.inputFile, input, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (!o.replayFile.empty() && !app::LoadReplay(o.replayFile, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  if (app::ReplayScreenSize(&po.width, &po.height))
    input.SetScreenSize({static_cast<float>(po.width), static_cast<float>(po.height)});
  std::unique_ptr<tv::Presenter> presenter = tv::CreatePresenter(po, &error);
  if (!presenter) {
    std::fprintf(stderr, "tollvane: %s\n", error.c_str());
    return 1;
  }
  if (!error.empty()) std::fprintf(stderr, "tollvane: %s\n", error.c_str());

  app::StartGame(o, world);
  app::StartRecorder(o);
  app::AttachPresenter(*presenter);
  std::string scene = o.scene.empty() ? app::FirstScene(world.contentDir()) : o.scene;
  if (!world.LoadSceneNow(scene, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    app::StopRecorder();
    app::StopGame();
    return 1;
  }

  const double limitSeconds = o.seconds ? *o.seconds : (o.headless && !o.frames && o.replayFile.empty() ? app::kDefaultHeadlessSeconds : -1);
  const long limitFrames = o.frames ? *o.frames : -1;
  bool screenshotDone = o.screenshotFile.empty();
  int status = 0;
  auto last = std::chrono::steady_clock::now();
  std::unique_ptr<app::PacingRecord> pacing;
  if (!o.pacingFile.empty()) {
    // Room for every frame of the run, made before it (an hour at 120 frames a second when it has no end).
    const double fastest = rate > 0 ? std::max(rate, 120) : 1000;
    const double seconds = o.seconds ? *o.seconds + 5 : 3600;
    pacing = std::make_unique<app::PacingRecord>(static_cast<size_t>(seconds * fastest * 1.25));
  }
  for (long frame = 0;; ++frame) {
    if (limitFrames >= 0 && frame >= limitFrames) break;
    if (limitSeconds >= 0 && world.clock().unscaledSinceStart + 1e-9 >= limitSeconds) break;

    double measured = kHeadlessFrame;
    if (!o.headless) {
      auto now = std::chrono::steady_clock::now();
      measured = std::min(0.1, std::chrono::duration<double>(now - last).count());
      last = now;
      if (pacing) pacing->FrameStart(now);
    }
    // A replayed run takes its recorded steps; otherwise the recorder keeps the step it can repeat.
    float dt = 0;
    if (!app::NextReplayStep(&dt)) {
      if (!o.replayFile.empty() && !app::ReplayPending()) break;  // the replay is over
      dt = app::TakeFrameStep(measured);
    }
    world.BeginFrame(dt);
    const double now = world.clock().unscaledSinceStart;
    if (!presenter->PumpEvents(input, now)) break;
    app::BeforeInput(input, now);
    input.BeginFrame(now);
    int screenW = presenter->width() > 0 ? presenter->width() : static_cast<int>(input.screenSize().x);
    int screenH = presenter->height() > 0 ? presenter->height() : static_cast<int>(input.screenSize().y);
    if (presenter->width() > 0) input.SetScreenSize({static_cast<float>(screenW), static_cast<float>(screenH)});
    app::UpdateReplayFrame(world, input, screenW, screenH, dt);
    if (!o.headless)
      presenter->Render(world);
    else
      app::LayOutInterface(screenW, screenH);
    if (!screenshotDone && o.screenshotAt && now + 1e-9 >= *o.screenshotAt) {
      screenshotDone = true;
      if (!presenter->WriteScreenshot(world, o.screenshotFile, &error)) {
        std::fprintf(stderr, "tollvane: screenshot: %s\n", error.c_str());
        status = 1;
      }
    }
    app::AfterFrame();
    if (!world.EndFrame()) {
      std::fprintf(stderr, "%s\n", world.lastError().c_str());
      status = 1;
      break;
    }
    if (tv::QuitRequested()) break;  // the player chose to quit: a clean end, dump and all
    if (!o.headless) {
      if (pacing) pacing->WorkDone(std::chrono::steady_clock::now());
      if (!o.fps && tv::RequestedFrameRate() != rate) {
        rate = tv::RequestedFrameRate();
        presenter->SetFrameRate(rate);
        if (pacing) pacing->Restart(std::chrono::steady_clock::now());
      }
      presenter->WaitForFrameCap();
    }
  }
  if (pacing && !pacing->Write(o.pacingFile, rate, presenter->vsync(), presenter->width(), presenter->height(), &error)) {
    std::fprintf(stderr, "tollvane: %s\n", error.c_str());
    status = 1;
  }
  if (!screenshotDone && !presenter->WriteScreenshot(world, o.screenshotFile, &error)) {
    std::fprintf(stderr, "tollvane: screenshot: %s\n", error.c_str());
    status = 1;
  }
  if (!o.dumpFile.empty() && !tv::WriteStateDump(o.dumpFile, world, &app::DumpGameState)) {
    std::fprintf(stderr, "tollvane: cannot write the dump to %s\n", o.dumpFile.c_str());
    status = 1;
  }
  if (!o.replayFile.empty()) {
    std::string message;
    const int outcome = app::ReplayOutcome(&message);
    std::fprintf(outcome == 0 ? stdout : stderr, "%s\n", message.c_str());
    if (outcome != 0) status = outcome;
  }
  app::StopRecorder();
  app::StopGame();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "tollvane: %s\n(tollvane --help lists the options)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::UsageText().c_str(), stdout);
    return 0;
  }
  for (const std::string* file : {&options.screenshotFile, &options.dumpFile, &options.pacingFile}) {
    if (file->empty()) continue;
    if (std::string folder = MissingFolder(*file); !folder.empty()) {
      std::fprintf(stderr, "tollvane: %s: the folder %s does not exist\n", file->c_str(), folder.c_str());
      return 2;
    }
  }
  return Run(options, argv[0]);
}
