#pragma once
// The game's command line.

#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool mute = false;
  std::optional<double> seconds;
  std::optional<long> frames;
  unsigned long long seed = 1;
  bool seedGiven = false;
  std::string dataDir;
  std::string server;
  std::string linkHost;  // the second host: store link and icon
  std::string language;
  std::string scene;
  std::string inputFile;
  std::string dumpFile;
  std::string screenshotFile;
  std::optional<double> screenshotAt;
  std::string contentDir;
  // Calendar of the run: {year, month, day, hour, minute}; all 0 = the machine's clock (headless runs
  // default to a fixed date so they repeat).
  int date[5] = {0, 0, 0, 0, 0};
  int fps = 60;
  bool help = false;
};

// Parses argv; false with a one-line reason in `error` on bad arguments.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string* error);
const char* UsageText();

}  // namespace app
