#pragma once
// The game's command line.
//
//   app::Options o;
//   if (!app::ParseOptions(argc, argv, o, &error)) { print error and app::UsageText(); exit 2 }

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
  // --location LAT,LON: where the device is for this launch (none: the location is off).
  bool locationGiven = false;
  double location[2] = {0, 0};
  std::string language;
  std::string scene;
  std::string inputFile;
  // --replay FILE: a recorded run to play (in a window) or to check that it repeats (headless).
  std::string replayFile;
  std::string dumpFile;
  std::string screenshotFile;
  std::optional<double> screenshotAt;
  std::string contentDir;
  // Calendar of the run: {year, month, day, hour, minute}; all 0 = the machine's clock (headless runs
  // default to a fixed date so they repeat).
  int date[5] = {0, 0, 0, 0, 0};
  // --fps: the frame rate of this launch's window, over the player's setting (0: uncapped).
  std::optional<int> fps;
  // --window WxH: the window's size in pixels (portrait 480x800 unless told).
  int window[2] = {480, 800};
  // --pacing FILE: at the end of a windowed run, how steady its frames were.
  std::string pacingFile;
  // How the house adverts fill: normal, nofill, fail or slow (tests of the advert paths).
  std::string adverts = "normal";
  // --verbose: the game's own debug lines (scene changes, advert status, a crash's kind) on stderr.
  bool verbose = false;
  bool help = false;
};

// A headless frame, and how long a headless run lasts when neither --seconds nor --frames is given.
inline constexpr double kHeadlessFrame = 1.0 / 60.0;
inline constexpr double kDefaultHeadlessSeconds = 30;

// Parses argv (--opt value and --opt=value); false with a one-line reason in `error` on bad arguments.
// --help sets `help` and nothing else is checked.
bool ParseOptions(int argc, const char* const* argv, Options& out, std::string* error);
// The --help text: every option with what it does.
std::string UsageText();
// Game time the run stops at, from --seconds, --frames or the headless default; none in a window
// without them.
std::optional<double> RunLength(const Options& o);
// "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM" into {year, month, day, hour, minute}; false on anything else or a
// day the calendar does not have.
bool ParseDate(const std::string& text, int out[5]);

}  // namespace app
