// tollvane-look: loads one scene, runs it headless to a time and writes what the player would see.
//
//   tollvane-look --scene Demo --at 2.5 --out demo.png [--input FILE] [--size 480x800] [--measure N]
//
// --measure N renders N more frames offscreen and prints the mean full frame time (CPU + the software
// rasteriser on machines without a GPU).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/render/presenter.h"
#include "platform/render/render.h"
#include "platform/scene/world.h"

int main(int argc, char** argv) {
  std::string scene = "Demo", out = "look.png", inputFile;
  double at = 1.0;
  int width = 480, height = 800, measure = 0;
  for (int i = 1; i < argc; ++i) {
    auto next = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "tollvane-look: %s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (!std::strcmp(argv[i], "--scene")) scene = next();
    else if (!std::strcmp(argv[i], "--at")) at = std::atof(next());
    else if (!std::strcmp(argv[i], "--out")) out = next();
    else if (!std::strcmp(argv[i], "--input")) inputFile = next();
    else if (!std::strcmp(argv[i], "--measure")) measure = std::atoi(next());
    else if (!std::strcmp(argv[i], "--size")) {
      if (std::sscanf(next(), "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "tollvane-look: --size wants WxH\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "tollvane-look: unknown argument %s\n", argv[i]);
      return 2;
    }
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
  const float dt = 1 / 60.f;
  double time = 0;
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
