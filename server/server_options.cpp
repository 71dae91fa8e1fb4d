/*
 * Turns a command line into a filled ServerOptions in three stages: CLI11 stores the values, the
 * checks here convert the number texts, and paths still empty get their defaults. One builder
 * makes the parser for both parsing and the help text, so the two cannot list different options.
 * The parser writes straight into the caller's options through references, so a refused command
 * line may leave them partly changed. Defaults come last so that an empty value given by hand is
 * refused instead of being quietly replaced.
 */
#include "server/server_options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace tv::server {
namespace {

// GCC 12 warns falsely (-Wrestrict, at -O3) on "literal" + std::string, so the texts are appended.
std::string DefaultDatabase() {
  std::string url = "sqlite:";
  // A variable that is set but empty counts as unset, otherwise the path would start at the root
  // folder. With only HOME=/home/u the result is sqlite:/home/u/.local/share/tollvane/scores.db.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    url.append(data).append("/tollvane");
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    url.append(home).append("/.local/share/tollvane");
  } else {
    url.append(".");
  }
  url.append("/scores.db");
  return url;
}

// Leaves out untouched on failure, so the setting keeps its former value.
bool ParseRate(const std::string& text, double& out) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The empty text needs its own test, because strtod then stops on the terminator just as after a
  // full number. Writing !(value >= 0) instead of value < 0 also refuses nan, which fails every
  // comparison, and the upper bound refuses infinity.
  if (text.empty() || *end != '\0' || !(value >= 0) || value > 1e12) return false;
  out = value;
  return true;
}

bool ParseWhole(const std::string& text, int low, int high, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The range is checked while the value is still a long, so the cast below cannot lose anything.
  // A number too big for long comes back clamped to its limit and fails the same test; "8.5" stops
  // at the dot and is refused.
  if (text.empty() || *end != '\0' || value < low || value > high) return false;
  out = static_cast<int>(value);
  return true;
}

// Number options are first kept as text, so that ParseServerOptions can apply its own ranges and
// word its own errors.
struct Raw {
  std::string addressRate, deviceRate, boardCache, perAddress, threadSlice;
};

// The returned parser holds references to o and raw, so both must outlive it.
std::unique_ptr<CLI::App> MakeApp(ServerOptions& o, Raw& raw) {
  auto app = std::make_unique<CLI::App>(
      "The game's web service: score posts and boards, missions, challenges, the store link and the icon.",
      "tollvane-server");
  // Unknown arguments are collected rather than thrown, and ParseServerOptions reports the first
  // of them.
  app->allow_extras();
  // A repeated option takes its last value. This must come before the options are added, since
  // each copies the defaults as it is created.
  app->option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  auto text = [&](const char* name, const char* metavar, std::string& to, const char* what) {
    // Zero values are allowed so that a bare "--db" gets past the parser and meets the "needs a
    // value" check instead of a library message.
    app->add_option(name, to, what)->expected(0, 1)->type_name(metavar);
  };
  text("--db", "URL", o.database, "sqlite:PATH or postgresql://... (default: scores.db in the data folder)");
  text("--listen", "HOST:PORT", o.listen, "address to serve on (default 127.0.0.1:8080)");
  text("--offers", "FILE", o.offersFile, "missions and challenges on offer (default: the content folder's)");
  text("--countries", "FILE", o.countriesFile, "the reverse-geocoding country table (default: the content folder's)");
  text("--store-link", "URL", o.settings.storeLink, "where the store link leads");
  text("--address-rate", "N", raw.addressRate, "requests a second per client address, 2N at once (0: off)");
  app->add_flag("--limit-loopback", o.settings.limitLoopback, "apply the address limit to loopback clients too");
  text("--device-rate", "N", raw.deviceRate, "score posts a second per device (0: off)");
  text("--board-cache", "SECONDS", raw.boardCache, "how long a board answer is reused");
  text("--per-address", "N", raw.perAddress,
       "open connections one client address may hold (default 256; a same-host proxy needs its pool's size)");
  text("--thread-slice-us", "N", raw.threadSlice,
       "turn length in microseconds the answering threads ask the kernel for (default 300; 0: the kernel's own)");
  return app;
}

}  // namespace

namespace {
std::string DefaultContentFile(const char* name) {
  namespace fs = std::filesystem;
  const fs::path inContent = fs::path("online") / name;
  // The variable wins without a look at the disk, so a wrong folder shows up when the file is
  // opened, not here.
  if (const char* env = std::getenv("TOLLVANE_CONTENT"); env && *env) return (fs::path(env) / inContent).string();
  std::error_code ec;
  // The error_code form does not throw; if the link cannot be resolved, the search is skipped and
  // the relative path below is used.
  const fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (!ec)
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path())
      if (fs::exists(dir / "content" / inContent, ec)) return (dir / "content" / inContent).string();
  return (fs::path("content") / inContent).string();
}
}  // namespace

std::string DefaultOffersFile() { return DefaultContentFile("offers.txt"); }
std::string DefaultCountriesFile() { return DefaultContentFile("countries.txt"); }

// The options and raw texts are throwaways that exist only because the parser needs something to
// bind to.
std::string ServerUsage() {
  ServerOptions o;
  Raw raw;
  return MakeApp(o, raw)->help();
}

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& o, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  Raw raw;
  std::unique_ptr<CLI::App> app = MakeApp(o, raw);
  try {
    // CallForHelp derives from ParseError, so its handler has to stand first. Help returns before
    // any check or default is applied.
    app->parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    o.help = true;
    return true;
  } catch (const CLI::ParseError& e) {
    return fail(e.what());
  }
  if (!app->remaining().empty()) return fail("bad argument: " + app->remaining().front());
  // Tells an option given without a value from one not given at all; the text is empty in both
  // cases, but only the first is an error.
  auto given = [&](const char* name) { return app->count(name) > 0; };
  for (auto [name, value] : {std::pair<const char*, std::string*>{"--db", &o.database},
                             {"--listen", &o.listen}, {"--offers", &o.offersFile}, {"--countries", &o.countriesFile},
                             {"--store-link", &o.settings.storeLink}})
    if (given(name) && value->empty()) return fail(std::string(name) + " needs a value");
  if (given("--address-rate")) {
    if (!ParseRate(raw.addressRate, o.settings.addressRate)) return fail("--address-rate needs a number >= 0");
    // The burst follows the rate: --address-rate=7 allows 14 at once. Without the option both keep
    // the defaults of ServiceSettings.
    o.settings.addressBurst = o.settings.addressRate * 2;
  }
  if (given("--device-rate") && !ParseRate(raw.deviceRate, o.settings.devicePostRate))
    return fail("--device-rate needs a number >= 0");
  if (given("--board-cache") && !ParseRate(raw.boardCache, o.settings.boardCacheSeconds))
    return fail("--board-cache needs seconds >= 0");
  if (given("--per-address") && !ParseWhole(raw.perAddress, 1, 1 << 20, o.limits.maxPerAddress))
    return fail("--per-address needs a whole number >= 1");
  int slice = 0;
  if (given("--thread-slice-us")) {
    if (!ParseWhole(raw.threadSlice, 0, 100000, slice)) return fail("--thread-slice-us needs a whole number 0-100000");
    o.settings.threadSlice = std::chrono::microseconds(slice);
  }
  if (o.database.empty()) o.database = DefaultDatabase();
  if (o.offersFile.empty()) o.offersFile = DefaultOffersFile();
  if (o.countriesFile.empty()) o.countriesFile = DefaultCountriesFile();
  return true;
}

}  // namespace tv::server
