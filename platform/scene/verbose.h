#pragma once
// Lines for whoever looks into the game (scene changes, advert status, a crash's kind), not for a player:
// printed to stderr only when the launch asked for them (--verbose).
//
//   tv::SetVerbose(options.verbose);           // once, at start
//   tv::VerboseLine("scene: %s", name.c_str());
//
// A real problem (a file that cannot be read, no sound device) is not a verbose line: its own code prints
// one line always.
// Does not: buffer, add timestamps, or write anywhere but stderr.

namespace tv {

void SetVerbose(bool on);
bool Verbose();
// printf-style; nothing at all unless verbose.
void VerboseLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace tv
