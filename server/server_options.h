#pragma once
// tollvane-server's command line (--opt value and --opt=value; --help lists every option).
//
//   tv::server::ServerOptions o;
//   if (!tv::server::ParseServerOptions(argc, argv, o, &error)) { print error; exit 2 }
//   if (o.help) { print tv::server::ServerUsage(); exit 0 }
//
// Does not: open the database or the offers file (main does, and reports their errors).

#include <string>

#include "server/http_server.h"
#include "server/service.h"

namespace tv::server {

struct ServerOptions {
  std::string database;  // sqlite:PATH or postgresql://...; the data folder's scores.db by default
  std::string listen = "127.0.0.1:8080";
  // The offers file; by default the one of the content folder the server was installed or built with,
  // wherever it is started from.
  std::string offersFile;
  // The reverse-geocoding table; by default the content folder's online/countries.txt.
  std::string countriesFile;
  ServiceSettings settings;
  HttpLimits limits;  // connection caps (lowered to fit the descriptor limit when the server is made)
  bool help = false;
};

bool ParseServerOptions(int argc, const char* const* argv, ServerOptions& out, std::string* error);
std::string ServerUsage();

// The content folder's offers file: $TOLLVANE_CONTENT, else content/ beside the program or above it
// (an install, or a build folder inside the source tree), else content/ under the working folder.
std::string DefaultOffersFile();
// The same folder's country table.
std::string DefaultCountriesFile();

}  // namespace tv::server
