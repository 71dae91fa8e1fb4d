/*
 * Holds one process-wide switch, off at start, that decides whether formatted lines reach stderr,
 * each ended with a newline.
 */
#include "platform/scene/verbose.h"

#include <cstdarg>
#include <cstdio>

namespace tv {
namespace {
bool verbose = false;
}

void SetVerbose(bool on) { verbose = on; }
bool Verbose() { return verbose; }

void VerboseLine(const char* format, ...) {
  if (!verbose) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fputc('\n', stderr);
}

}  // namespace tv
