// tollvane-server [--db URL] [--listen HOST:PORT] [--offers FILE] [--store-link URL]
//                 [--address-rate N] [--limit-loopback] [--device-rate N] [--board-cache SECONDS]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/http_server.h"
#include "server/offers.h"
#include "server/service.h"
#include "server/store.h"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) { gStop = true; }

// GCC 12 warns falsely (-Wrestrict, at -O3) on "literal" + std::string, so the texts are appended.
std::string DefaultDatabase() {
  std::string url = "sqlite:";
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

int Usage(const char* why) {
  std::fprintf(stderr,
               "tollvane-server: %s\n"
               "usage: tollvane-server [--db sqlite:PATH|postgresql://...] [--listen HOST:PORT]\n"
               "                       [--offers FILE] [--store-link URL] [--address-rate N]\n"
               "                       [--limit-loopback] [--device-rate N] [--board-cache SECONDS]\n",
               why);
  return 2;
}

bool ParseRate(const char* text, double& out) {
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || value < 0) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string database = DefaultDatabase();
  std::string listen = "127.0.0.1:8080";
  std::string offersFile = "content/online/offers.txt";
  tv::server::ServiceSettings settings;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    const char* v = nullptr;
    if (arg == "--db" && (v = value())) {
      database = v;
    } else if (arg == "--listen" && (v = value())) {
      listen = v;
    } else if (arg == "--offers" && (v = value())) {
      offersFile = v;
    } else if (arg == "--store-link" && (v = value())) {
      settings.storeLink = v;
    } else if (arg == "--address-rate" && (v = value())) {
      if (!ParseRate(v, settings.addressRate)) return Usage("--address-rate needs a number >= 0");
      settings.addressBurst = settings.addressRate * 2;
    } else if (arg == "--device-rate" && (v = value())) {
      if (!ParseRate(v, settings.devicePostRate)) return Usage("--device-rate needs a number >= 0");
    } else if (arg == "--board-cache" && (v = value())) {
      if (!ParseRate(v, settings.boardCacheSeconds)) return Usage("--board-cache needs seconds >= 0");
    } else if (arg == "--limit-loopback") {
      settings.limitLoopback = true;
    } else if (arg == "--help" || arg == "-h") {
      Usage("the game's web service");
      return 0;
    } else {
      return Usage(std::string("bad argument: ").append(arg).c_str());
    }
  }

  std::string error;
  tv::server::Offers offers;
  if (!offers.Load(offersFile, error)) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  auto store = tv::server::OpenStore(database, error);
  if (!store) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  tv::server::HttpServer server;
  if (!server.Listen(listen, error)) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  tv::server::Service service(*store, offers, settings);
  service.Attach(server);
  std::printf("tollvane-server: serving on %s (%s)\n", server.Address().c_str(), database.c_str());
  std::fflush(stdout);
  server.Run(
      gStop, [&](const tv::server::HttpRequest& request, tv::server::ConnectionId id) { return service.Handle(request, id); },
      [&] { service.EndTurn(); });
  service.Finish();  // nothing queued is dropped on the way out
  return 0;
}
