#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace app {

const char* UsageText() {
  return "usage: tollvane [--data-dir DIR] [--server URL] [--link-host URL] [--language CODE] [--seed N]\n"
         "                [--scene NAME]\n"
         "                [--mute] [--fullscreen] [--fps N] [--content DIR]\n"
         "       tollvane --headless [--seconds S | --frames N] [--input FILE] [--dump FILE]\n"
         "                [--screenshot FILE [--at S]] [...]\n"
         "  --headless        no window and no sound; fixed 1/60 s frames as fast as the CPU allows\n"
         "                    (runs 30 s of game time unless --seconds or --frames says otherwise)\n"
         "  --seconds S       stop after S seconds of game time\n"
         "  --frames N        stop after N frames\n"
         "  --seed N          seed of the game's random numbers (default 1)\n"
         "  --data-dir DIR    where the profile lives (default $XDG_DATA_HOME/tollvane)\n"
         "  --scene NAME      start at that scene instead of the logo\n"
         "  --input FILE      input script: one event a line, e.g. '1.0 tap', '2.5 swipe left'\n"
         "  --dump FILE       write the final state as JSON\n"
         "  --screenshot FILE write a PNG of the frame at game time --at S (default: the last frame)\n"
         "  --language CODE   EN RU FR DE ES PT SA JP KR CN VN, for this launch\n"
         "  --server URL      base address of the game's web service\n"
         "  --link-host URL   where the store link and the game's icon live (default: the --server address)\n"
         "  --content DIR     the game's content folder (default: found next to the program)\n"
         "  --date YYYY-MM-DD[THH:MM]  the calendar the game reads (headless default 2026-01-01T09:00,\n"
         "                    advancing with game time, so two runs give the same dump)\n";
}

namespace {

bool ToDouble(std::string_view s, double& out) {
  std::string str(s);
  char* end = nullptr;
  errno = 0;
  out = std::strtod(str.c_str(), &end);
  return !str.empty() && *end == '\0' && errno == 0 && std::isfinite(out);
}

bool ToLong(std::string_view s, long long& out) {
  std::string str(s);
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(str.c_str(), &end, 10);
  return !str.empty() && *end == '\0' && errno == 0;
}

// "2026-03-14" or "2026-03-14T18:30".
bool ParseDate(const std::string& s, int out[5]) {
  int y, mo, d, h = 0, mi = 0;
  char tail = 0;
  int n = std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d%c", &y, &mo, &d, &h, &mi, &tail);
  if (!(n == 3 && s.size() == 10) && !(n == 5 && s.size() == 16)) return false;
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > kDays[mo - 1] || h > 23 || mi > 59 || h < 0 || mi < 0)
    return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return false;
  out[0] = y, out[1] = mo, out[2] = d, out[3] = h, out[4] = mi;
  return true;
}

bool IsLanguage(std::string_view code) {
  for (const char* c : {"EN", "RU", "FR", "DE", "ES", "PT", "SA", "JP", "KR", "CN", "VN"})
    if (code == c) return true;
  return false;
}

}  // namespace

bool ParseOptions(int argc, const char* const* argv, Options& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return !out.empty();
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--mute") o.mute = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--seconds") {
      double s;
      if (!value(v) || !ToDouble(v, s) || s < 0) return fail("--seconds needs a number of seconds >= 0");
      o.seconds = s;
    } else if (a == "--frames") {
      long long n;
      if (!value(v) || !ToLong(v, n) || n < 0 || n > 100000000) return fail("--frames needs a whole number >= 0");
      o.frames = static_cast<long>(n);
    } else if (a == "--seed") {
      long long n;
      if (!value(v) || !ToLong(v, n) || n < 0) return fail("--seed needs a whole number >= 0");
      o.seed = static_cast<unsigned long long>(n);
      o.seedGiven = true;
    } else if (a == "--fps") {
      long long n;
      if (!value(v) || !ToLong(v, n) || n < 0 || n > 1000) return fail("--fps needs a whole number 0..1000 (0: uncapped)");
      o.fps = static_cast<int>(n);
    } else if (a == "--at") {
      double s;
      if (!value(v) || !ToDouble(v, s) || s < 0) return fail("--at needs a game time in seconds >= 0");
      o.screenshotAt = s;
    } else if (a == "--language") {
      if (!value(o.language) || !IsLanguage(o.language))
        return fail("--language needs one of EN RU FR DE ES PT SA JP KR CN VN");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return fail("--data-dir needs a folder");
    } else if (a == "--server" || a == "--link-host") {
      std::string& address = a == "--server" ? o.server : o.linkHost;
      if (!value(address) || (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0))
        return fail(std::string(a) + " needs an http:// or https:// address");
    } else if (a == "--scene") {
      if (!value(o.scene)) return fail("--scene needs a scene name");
    } else if (a == "--input") {
      if (!value(o.inputFile)) return fail("--input needs a file");
    } else if (a == "--dump") {
      if (!value(o.dumpFile)) return fail("--dump needs a file");
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return fail("--screenshot needs a PNG file");
    } else if (a == "--date") {
      if (!value(v) || !ParseDate(v, o.date)) return fail("--date needs a date YYYY-MM-DD or YYYY-MM-DDTHH:MM");
    } else if (a == "--content") {
      if (!value(o.contentDir)) return fail("--content needs a folder");
    } else {
      return fail("unknown argument '" + std::string(a) + "'");
    }
  }
  if (o.seconds && o.frames) return fail("give --seconds or --frames, not both");
  if (o.screenshotAt && o.screenshotFile.empty()) return fail("--at goes with --screenshot");
  return true;
}

}  // namespace app
