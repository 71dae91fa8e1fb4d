/*
 * Turns the command line into an Options in two stages. MakeApp declares the options and binds
 * each to a string or flag; ParseOptions lets CLI11 fill those, then converts and range-checks the
 * values that were typed, and last refuses combinations that contradict each other. The first
 * check to fail ends the parse with a one-line reason, and what was stored before it stays in the
 * Options. UsageText builds the same parser, so help and parsing share one list of options.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace app {

namespace {

// The whole string must be one finite number. strtod stops at the first character it can't use, so
// "12abc" leaves `end` on 'a' and fails. An empty string also leaves `end` on the terminator,
// hence its own test. "inf" and "nan" convert without setting errno, which is why isfinite is
// needed. `out` is written even when the result is false.
bool ToDouble(const std::string& s, double& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && *end == '\0' && errno == 0 && std::isfinite(out);
}

// Base 10 is fixed: "010" is ten, and "0x10" stops at the x and fails. A value too large for long
// long sets ERANGE, so errno is cleared first and tested after.
bool ToLong(const std::string& s, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(s.c_str(), &end, 10);
  return !s.empty() && *end == '\0' && errno == 0;
}

// An exact, case-sensitive match: "en" is refused. The same codes are spelled out in the
// --language help and in its failure reason, so a change here belongs in all three.
bool IsLanguage(std::string_view code) {
  for (const char* c : {"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"})
    if (code == c) return true;
  return false;
}

// The option values as typed; checked and converted after the library has split the command line, so
// each option keeps its own one-line reason.
struct Raw {
  // Only options that need converting land here; plain text such as --scene is bound straight to
  // its Options field.
  std::string seconds, frames, seed, fps, at, date, location, window;
};

// The returned parser keeps references into `o` and `raw` and writes through them during parse, so
// both must outlive it.
std::unique_ptr<CLI::App> MakeApp(Options& o, Raw& raw) {
  auto app = std::make_unique<CLI::App>(
      "Tollvane: a 3D endless runner. Steer along three lanes of city track, jump, roll and ride.", "tollvane");
  app->allow_extras();  // reported by ParseOptions as "unknown argument", with the first one named
  // Options copy these defaults when they are added, so this comes before the first one. A
  // repeated option then takes its last value: --fps 30 --fps 60 gives 60.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  // An option given without its value reaches our checks as "" and gets its own reason.
  auto text = [&](const char* name, const char* metavar, std::string& to, const char* what, const char* group) {
    app->add_option(name, to, what)->expected(0, 1)->type_name(metavar)->group(group);
  };
  const char* game = "The game";
  const char* headless = "Headless runs";
  text("--data-dir", "DIR", o.dataDir, "where the profile lives (default $XDG_DATA_HOME/tollvane)", game);
  text("--server", "URL", o.server, "base address of the game's web service (http:// or https://)", game);
  text("--link-host", "URL", o.linkHost, "where the store link and the game's icon live (default: --server)",
       game);
  text("--location", "LAT,LON", raw.location, "where the device is, for the player's country (default: off)", game);
  text("--language", "CODE", o.language, "EN RU FR DE ES PT SA JP KR CN VN, for this launch", game);
  text("--seed", "N", raw.seed, "seed of the game's random numbers (default 1)", game);
  text("--scene", "NAME", o.scene, "start at that scene instead of the logo", game);
  app->add_flag("--mute", o.mute, "no sound")->group(game);
  app->add_flag("--fullscreen", o.fullscreen, "fill the screen")->group(game);
  app->add_flag("--verbose", o.verbose, "print the game's debug lines (scene changes, advert status, crash kinds)")
      ->group(game);
  text("--fps", "N", raw.fps, "frame rate in a window for this launch, 0..1000 (0: uncapped; default: the setting)",
       game);
  text("--window", "WxH", raw.window, "the window's size in pixels, 120..4096 each (default 480x800)", game);
  text("--pacing", "FILE", o.pacingFile,
       "in a window: write how steady the frames were (p50, p99, max, frames over budget) at the end", game);
  text("--content", "DIR", o.contentDir, "the game's content folder (default: found next to the program)", game);
  app->add_flag("--headless", o.headless,
                "no window, no sound: fixed 1/60 s frames, as fast as the CPU allows (30 s unless told)")
      ->group(headless);
  text("--seconds", "S", raw.seconds, "stop after S seconds of game time", headless);
  text("--frames", "N", raw.frames, "stop after N frames", headless);
  text("--input", "FILE", o.inputFile, "input script: one event a line, e.g. '1.0 tap', '2.5 swipe left'", headless);
  text("--dump", "FILE", o.dumpFile, "write the final state as JSON", headless);
  text("--screenshot", "FILE", o.screenshotFile, "write a PNG of the frame at --at S (default: the last frame)",
       headless);
  text("--at", "S", raw.at, "game time of the --screenshot, within the run", headless);
  text("--date", "DATE", raw.date,
       "YYYY-MM-DD[THH:MM], the calendar's start (headless: 2026-01-01T09:00, moving with game time)",
       headless);
  text("--replay", "FILE", o.replayFile,
       "play a recorded run (replays/ in the data folder); headless: check that it repeats, exit 1 if it diverges",
       game);
  text("--adverts", "MODE", o.adverts, "how the house adverts fill: normal, nofill, fail or slow (default normal)",
       game);
  app->footer(
      "Examples:\n"
      "  tollvane --scene Demo\n"
      "  tollvane --headless --seconds 10 --input run.txt --dump state.json\n"
      "  tollvane --headless --screenshot menu.png --at 6 --language=JP\n"
      "  tollvane --headless --replay best-2026-01-01.replay");
  return app;
}

}  // namespace

// Accepts a date alone (midnight) or a date with hours and minutes; `out` is written only on
// success. The year floor also keeps out[0] from being 0, which StartGame reads as no date given.
bool ParseDate(const std::string& s, int out[5]) {
  int y, mo, d, h = 0, mi = 0;
  char tail = 0;
  int n = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail);
  // Field count and length are checked together: "2026-01-01T" still yields three fields but has
  // 11 characters, and "2026-01-01T09" yields four. Anything after the minutes fills `tail` and
  // makes n 6.
  if (!(n == 3 && s.size() == 10) && !(n == 5 && s.size() == 16)) return false;
  // The calendar type knows month lengths and leap years: 2026-02-29 is refused, 2028-02-29
  // passes.
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  if (y < 1970 || y > 9999 || mo < 1 || d < 1 || !date.ok() || h < 0 || h > 23 || mi < 0 || mi > 59) return false;
  out[0] = y, out[1] = mo, out[2] = d, out[3] = h, out[4] = mi;
  return true;
}

std::string UsageText() {
  // Nothing is parsed into these two; they only give the options something to bind to.
  Options o;
  Raw raw;
  return MakeApp(o, raw)->help();
}

// The run's length in game seconds, or nullopt when it can't be known beforehand. The order
// decides: an explicit limit beats a replay, and a replay beats the headless default. With
// --headless --frames 600 it is 600 / 60 = 10 s.
std::optional<double> RunLength(const Options& o) {
  if (o.seconds) return *o.seconds;
  if (o.frames && o.headless) return static_cast<double>(*o.frames) * kHeadlessFrame;  // a window's frames vary
  if (!o.replayFile.empty()) return std::nullopt;  // a replay lasts as long as its recording
  if (o.headless) return kDefaultHeadlessSeconds;
  return std::nullopt;  // a window runs until the player closes it
}

// True with o.help set means that help was asked for and none of the checks below ran, so the
// caller must look at it first. `error` may be null.
bool ParseOptions(int argc, const char* const* argv, Options& o, std::string* error) {
  // The reason may quote what was typed: control characters are shown escaped, so it stays one line.
  auto fail = [&](const std::string& why) {
    if (!error) return false;
    error->clear();
    // Read as unsigned so that bytes above 0x7f, as in UTF-8 text, pass through unchanged; a
    // newline becomes \x0a.
    for (unsigned char c : why) {
      if (c >= 0x20 && c != 0x7f) {
        *error += static_cast<char>(c);
      } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02x", c);
        *error += hex;
      }
    }
    return false;
  };
  Raw raw;
  std::unique_ptr<CLI::App> app = MakeApp(o, raw);
  try {
    app->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first or --help would be
    // reported as a failure.
    o.help = true;
    return true;
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  if (!app->remaining().empty()) return fail("unknown argument '" + app->remaining().front() + "'");
  // Tells an option typed without a value from one left out, since both leave an empty string.
  auto given = [&](const char* name) { return app->count(name) > 0; };

  if (given("--seconds")) {
    double s;
    if (!ToDouble(raw.seconds, s) || s < 0) return fail("--seconds needs a number of seconds >= 0");
    o.seconds = s;
  }
  if (given("--frames")) {
    long long n;
    // The upper bound keeps the cast below within a 32-bit long.
    if (!ToLong(raw.frames, n) || n < 0 || n > 100000000) return fail("--frames needs a whole number >= 0");
    o.frames = static_cast<long>(n);
  }
  if (given("--seed")) {
    long long n;
    if (!ToLong(raw.seed, n) || n < 0) return fail("--seed needs a whole number >= 0");
    o.seed = static_cast<unsigned long long>(n);
    o.seedGiven = true;
  }
  if (given("--fps")) {
    long long n;
    if (!ToLong(raw.fps, n) || n < 0 || n > 1000) return fail("--fps needs a whole number 0..1000 (0: uncapped)");
    // A stored 0 means uncapped, while an empty optional leaves the rate to the player's setting.
    o.fps = static_cast<int>(n);
  }
  if (given("--window")) {
    int w = 0, h = 0;
    char tail = 0;
    // Exactly two conversions may succeed: "480" gives one, and "480x800p" gives three because
    // `tail` takes the p.
    if (std::sscanf(raw.window.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 120 || h < 120 || w > 4096 || h > 4096)
      return fail("--window needs a size WxH in pixels, 120..4096 each (e.g. 480x800)");
    o.window[0] = w;
    o.window[1] = h;
  }
  if (given("--at")) {
    double s;
    if (!ToDouble(raw.at, s) || s < 0) return fail("--at needs a game time in seconds >= 0");
    o.screenshotAt = s;
  }
  if (given("--location")) {
    const std::string& l = raw.location;
    // Splits at the first comma; a second one ends up in the longitude text and fails there.
    const size_t comma = l.find(',');
    double lat = 0, lon = 0;
    if (comma == std::string::npos || !ToDouble(l.substr(0, comma), lat) || !ToDouble(l.substr(comma + 1), lon) ||
        lat < -90 || lat > 90 || lon < -180 || lon > 180)
      return fail("--location needs LAT,LON in degrees (-90..90, -180..180)");
    // A separate flag, because 0,0 is a valid place.
    o.locationGiven = true;
    o.location[0] = lat;
    o.location[1] = lon;
  }
  if (given("--language") && !IsLanguage(o.language))
    return fail("--language needs one of EN RU FR DE ES PT SA JP KR CN VN");
  for (const char* name : {"--server", "--link-host"}) {
    // rfind from position 0 can match only at the start, so this is a prefix test, and a
    // case-sensitive one.
    const std::string& address = std::string_view(name) == "--server" ? o.server : o.linkHost;
    if (given(name) && address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0)
      return fail(std::string(name) + " needs an http:// or https:// address");
  }
  struct Needed {
    // The value is a reference into the Options, read after the parse has filled it; name and what
    // build reasons such as "--dump needs a file".
    const char* name;
    const std::string& value;
    const char* what;
  } needed[] = {{"--data-dir", o.dataDir, "a folder"}, {"--scene", o.scene, "a scene name"},
                {"--input", o.inputFile, "a file"},    {"--dump", o.dumpFile, "a file"},
                {"--screenshot", o.screenshotFile, "a PNG file"}, {"--content", o.contentDir, "a folder"},
                {"--pacing", o.pacingFile, "a file"}, {"--replay", o.replayFile, "a replay file"}};
  for (const Needed& n : needed)
    if (given(n.name) && n.value.empty()) return fail(std::string(n.name) + " needs " + n.what);
  if (given("--adverts") && o.adverts != "normal" && o.adverts != "nofill" && o.adverts != "fail" && o.adverts != "slow")
    return fail("--adverts needs one of normal nofill fail slow");
  if (given("--date") && !ParseDate(raw.date, o.date))
    return fail("--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM");

  // From here on each value is valid by itself, and only combinations are checked.
  if (o.seconds && o.frames) return fail("give --seconds or --frames, not both");
  if (!o.replayFile.empty() && !o.inputFile.empty()) return fail("--replay plays its own input: not with --input");
  if (o.screenshotAt && o.screenshotFile.empty()) return fail("--at goes with --screenshot");
  if (o.headless && !o.pacingFile.empty()) return fail("--pacing measures a window, not a --headless run");
  // A shot past the run's end would silently be the last frame instead of the one asked for.
  if (const std::optional<double> end = RunLength(o); o.screenshotAt && end && *o.screenshotAt > *end + 1e-9) {
    // For example, --headless --at 31 with no length given is refused against the default 30 s.
    // The small tolerance lets --at name the exact end despite rounding in frames times 1/60.
    char why[160];
    std::snprintf(why, sizeof why, "--at %g is past the end of the run (%g s of game time)", *o.screenshotAt, *end);
    return fail(why);
  }
  return true;
}

}  // namespace app
