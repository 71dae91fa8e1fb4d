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

int Usage() {
  std::fprintf(stderr,
               "usage: tollvane-sound RECIPE.json OUT.wav\n"
               "       tollvane-sound --check FOLDER [--wav OUTFOLDER]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string first = argv[1];
  if (first == "--check") {
    namespace fs = std::filesystem;
    std::string outFolder;
    if (argc == 5 && std::string(argv[3]) == "--wav") outFolder = argv[4];
    else if (argc != 3) return Usage();
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(argv[2], ec)) {
      if (e.path().extension() == ".json") files.push_back(e.path());
    }
    if (ec) {
      std::fprintf(stderr, "tollvane-sound: cannot list %s\n", argv[2]);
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
  if (argc != 3) return Usage();
  std::vector<std::int16_t> pcm;
  tv::SoundRecipe r;
  if (!Render(first, pcm, r)) return 1;
  std::string error;
  if (!tv::WriteWav(argv[2], pcm, tv::kSoundRate, error)) {
    std::fprintf(stderr, "tollvane-sound: %s\n", error.c_str());
    return 1;
  }
  Print(std::filesystem::path(first).stem().string(), r, pcm);
  return 0;
}
