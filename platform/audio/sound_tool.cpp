// tollvane-sound: renders sound recipes to WAV files and prints what each one measures.
//
//   tollvane-sound content/audio/audioCoin.json coin.wav
//   tollvane-sound --check content/audio          # every recipe: length, peak, loudness, loop seam
#include "platform/audio/sound_recipe.h"
#include "platform/scene/text_file.h"
#include "platform/audio/synth.h"
#include "platform/audio/wav_file.h"

#include <algorithm>
#include <cstdio>
#include <CLI/CLI.hpp>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool Render(const std::string& path, std::vector<std::int16_t>& pcm, tv::SoundRecipe& recipe) {
  std::string error;
  if (!tv::LoadTextFile(
          path, [&](std::string_view text, std::string* why) { return tv::ParseSoundRecipe(text, recipe, why); },
          &error, {"sound recipe"})) {
    std::fprintf(stderr, "tollvane-sound: %s\n", error.c_str());
    return false;
  }
  pcm = tv::RenderSound(recipe);
  return true;
}

void Print(const std::string& name, const tv::SoundRecipe& r, const std::vector<std::int16_t>& pcm) {
  const tv::SoundStats s = tv::MeasureSound(pcm);
  std::printf("%-20s %6.3f s  peak %.3f  rms %.3f  %s", name.c_str(), s.seconds, s.peak, s.rms,
              r.loop ? "loop" : "once");
  if (r.loop) std::printf("  seam step %.4f", s.seam);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Renders the game's sound recipes: one to a WAV file, or a folder to check them all.", "tollvane-sound"};
  std::string recipe, wavOut, checkFolder, outFolder;
  app.add_option("RECIPE", recipe, "a sound recipe (.json) to render")->type_name("FILE");
  app.add_option("OUT", wavOut, "the WAV file to write")->type_name("FILE");
  app.add_option("--check", checkFolder, "render every recipe of FOLDER and print its length, peak and loudness")
      ->type_name("FOLDER");
  app.add_option("--wav", outFolder, "with --check: also write each as OUTFOLDER/NAME.wav")->type_name("OUTFOLDER");
  try {
    app.parse(argc, argv);
    if (checkFolder.empty() == wavOut.empty() || (!checkFolder.empty() && !recipe.empty()))
      throw CLI::ValidationError("give RECIPE.json OUT.wav, or --check FOLDER [--wav OUTFOLDER]");
    if (!outFolder.empty() && checkFolder.empty()) throw CLI::ValidationError("--wav goes with --check");
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;  // --help, or bad arguments
  }
  if (!checkFolder.empty()) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(checkFolder, ec)) {
      if (e.path().extension() == ".json") files.push_back(e.path());
    }
    if (ec) {
      std::fprintf(stderr, "tollvane-sound: cannot list %s\n", checkFolder.c_str());
      return 1;
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const fs::path& p : files) {
      std::vector<std::int16_t> pcm;
      tv::SoundRecipe r;
      if (!Render(p.string(), pcm, r)) {
        ++failed;
        continue;
      }
      Print(p.stem().string(), r, pcm);
      std::string error;
      if (!outFolder.empty() &&
          !tv::WriteWav((fs::path(outFolder) / (p.stem().string() + ".wav")).string(), pcm, tv::kSoundRate, error)) {
        std::fprintf(stderr, "tollvane-sound: %s\n", error.c_str());
        ++failed;
      }
    }
    return failed == 0 ? 0 : 1;
  }
  std::vector<std::int16_t> pcm;
  tv::SoundRecipe r;
  if (!Render(recipe, pcm, r)) return 1;
  std::string error;
  if (!tv::WriteWav(wavOut, pcm, tv::kSoundRate, error)) {
    std::fprintf(stderr, "tollvane-sound: %s\n", error.c_str());
    return 1;
  }
  Print(std::filesystem::path(recipe).stem().string(), r, pcm);
  return 0;
}
