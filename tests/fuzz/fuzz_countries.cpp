// The service's country table, and the query of a reverse-geocoding request: a bad table is refused
// with a message, and any query gets an answer, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/countries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tv::server::Countries countries;
  std::string error;
  if (!countries.Parse(text, error) && error.empty()) __builtin_trap();
  // The same bytes as a query, against what loaded (or the empty table).
  const std::string answer = tv::server::GeocodeAnswer(countries, text);
  if (answer.find("<status>") == std::string::npos) __builtin_trap();
  return 0;
}
