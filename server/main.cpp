// tollvane-server: the game's web service (its options: server_options.h, or tollvane-server --help).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "server/http_server.h"
#include "server/offers.h"
#include "server/server_options.h"
#include "server/service.h"
#include "server/store.h"
#include "server/thread_slice.h"

namespace {

// Atomic because the signal handler may set it at the very moment the loop reads it.
std::atomic<bool> gStop{false};

void OnSignal(int) { gStop = true; }

}  // namespace

int main(int argc, char** argv) {
  tv::server::ServerOptions options;
  std::string error;
  if (!tv::server::ParseServerOptions(argc, argv, options, &error)) {
    std::fprintf(stderr, "tollvane-server: %s\n(tollvane-server --help lists the options)\n", error.c_str());
    // Status 2 means a bad command line; the failures to start below return 1.
    return 2;
  }
  if (options.help) {
    std::fputs(tv::server::ServerUsage().c_str(), stdout);
    return 0;
  }
  const std::string& database = options.database;
  const std::string& listen = options.listen;
  const std::string& offersFile = options.offersFile;
  tv::server::ServiceSettings& settings = options.settings;

  tv::server::Offers offers;
  if (!offers.Load(offersFile, error)) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  tv::server::Countries countries;
  if (!countries.Load(options.countriesFile, error)) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  // The settings hold only a pointer, so the countries must outlive the service. Declared earlier
  // in main, they are destroyed after it, as are the offers and the store.
  settings.countries = &countries;
  auto store = tv::server::OpenStore(database, error);
  if (!store) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  // Idle connections cost descriptors: take all the system allows and size the connection caps to it.
  tv::server::RaiseDescriptorLimit();
  tv::server::HttpServer server(options.limits);
  if (!server.Listen(listen, error)) {
    std::fprintf(stderr, "tollvane-server: %s\n", error.c_str());
    return 1;
  }
  // Otherwise writing to a connection the peer has closed could end the whole process; with the
  // signal ignored, the write fails with EPIPE instead.
  std::signal(SIGPIPE, SIG_IGN);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  // The flags stay zero, without SA_RESTART, so a blocking call that the signal interrupts can
  // return with EINTR rather than resume and leave the stop flag unread.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  // This thread runs the loop.
  if (settings.threadSlice.count() > 0) tv::server::AskForShortSlices(settings.threadSlice);
  tv::server::Service service(*store, offers, settings);
  service.Attach(server);
  std::printf("tollvane-server: serving on %s (%s; up to %d connections, %d from one address)\n",
              server.Address().c_str(), database.c_str(), server.limits().maxConnections,
              server.limits().maxPerAddress);
  // Into a pipe or a file stdout is buffered in blocks, so without the flush a supervisor waiting
  // for this line might not see it while the loop runs.
  std::fflush(stdout);
  server.Run(
      gStop, [&](const tv::server::HttpRequest& request, tv::server::ConnectionId id) { return service.Handle(request, id); },
      [&] { service.EndTurn(); });
  service.Finish();  // nothing queued is dropped on the way out
  return 0;
}
