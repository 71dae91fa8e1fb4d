// tollvane-look: loads one scene, runs it headless to a time and writes what the player would see.
//
//   tollvane-look --scene Demo --at 2.5 --out demo.png [--input FILE] [--size 480x800] [--measure N]
//
// --measure N renders N more frames offscreen and prints the mean full frame time (CPU + the software
// rasteriser on machines without a GPU).
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/presenter.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

// Exits with 0 on success or --help, 2 for bad arguments and 1 when loading or rendering fails.
// Components and clips are set up before the scene loads, so its objects can use them from the
// first step.
int main(int argc, char** argv) {
  std::string scene = "Demo", out = "look.png", inputFile, size = "480x800";
  double at = 1.0;
  int width = 480, height = 800, measure = 0;
  CLI::App app{"Loads one scene, runs it headless to a time and writes what the player would see.", "tollvane-look"};
  app.add_option("--scene", scene, "the scene to load (default Demo)")->type_name("NAME");
  app.add_option("--at", at, "game time of the picture, seconds (default 1)")->type_name("S")->check(
      CLI::Range(0.0, 86400.0));
  app.add_option("--out", out, "the PNG to write (default look.png)")->type_name("FILE");
  app.add_option("--input", inputFile, "an input script played meanwhile")->type_name("FILE");
  app.add_option("--size", size, "the picture's size (default 480x800)")->type_name("WxH");
  app.add_option("--measure", measure, "render N more frames and print the mean frame time")->type_name("N")->check(
      CLI::NonNegativeNumber);
  try {
    app.parse(argc, argv);
    char tail = 0;
    // The trailing %c catches leftover text: "480x800" converts two values and passes, "480x800px"
    // converts three and is refused. The throw joins the parser's own errors in the catch below.
    if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 || height <= 0 ||
        width > 8192 || height > 8192)
      throw CLI::ValidationError("--size wants WxH, for example 480x800");
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help, or bad arguments
  }

  tv::RegisterRenderComponents();
  tv::RegisterAudioComponents();
  tv::Audio().LoadClipFolder("content/audio");
  tv::World world;
  tv::Input& input = tv::Input::Get();
  std::string error;
  if (!inputFile.empty() && !tv::LoadInputScript(inputFile, input, &error)) {
    std::fprintf(stderr, "tollvane-look: %s\n", error.c_str());
    return 1;
  }
  if (!world.LoadSceneNow(scene, &error)) {
    std::fprintf(stderr, "tollvane-look: %s\n", error.c_str());
    return 1;
  }
  tv::PresenterOptions options;
  options.headless = options.offscreen = true;
  options.width = width;
  options.height = height;
  auto presenter = tv::CreatePresenter(options, &error);
  if (!presenter) {
    std::fprintf(stderr, "tollvane-look: %s\n", error.c_str());
    return 1;
  }
  // A fixed step makes the picture depend on the number of steps, not on how fast the machine
  // runs.
  const float dt = 1 / 60.f;
  double time = 0;
  // Input is given the time at the start of the step, so time grows last. The loop below stops at
  // the step nearest to the requested time: --at 1 runs 60 steps, and --at 0 runs none and shows
  // the scene as loaded.
  auto step = [&]() {
    input.BeginFrame(time);
    world.Step(dt);
    tv::Audio().Update(dt);
    time += dt;
  };
  while (time + dt * 0.5 < at) step();
  if (!presenter->WriteScreenshot(world, out, &error)) {
    std::fprintf(stderr, "tollvane-look: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %d draw calls\n", out.c_str(), presenter->drawCalls());
  // Timing starts after the picture is written, so the extra steps can't alter it and the first
  // render isn't counted. A count of 0 skips the block and its division.
  if (measure > 0) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < measure; ++i) {
      step();
      presenter->WriteScreenshot(world, "/dev/null", nullptr);
    }
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / measure;
    std::printf("mean frame (step + render + read back): %.2f ms\n", ms);
  }
  return 0;
}
