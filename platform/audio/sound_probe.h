#pragma once
// Whether speakers can be reached at all, asked before the sound library is: on a machine with no
// sound card and no sound server, its ALSA backend prints a screenful of library errors before it
// gives up, where one line ("playing silently") says all a player needs.
//
//   if (!tv::SoundOutputPossible()) ...   // skip opening the device
//
// Yes when: ALSOFT_DRIVERS names drivers (the user chose; trust it), a sound server is there
// (PULSE_SERVER, or a PulseAudio or PipeWire socket in XDG_RUNTIME_DIR), the kernel lists a sound
// card, or an OSS device exists. Always yes on Android, whose sound never goes through ALSA.
// Does not: open anything, or promise the device will open (a busy card still fails, and says so).

#include <functional>
#include <optional>
#include <string>

namespace tv {

// What the probe reads of the machine; tests give it a made-up one.
struct SoundMachine {
  std::function<std::optional<std::string>(const char* name)> env;
  std::function<bool(const std::string& path)> exists;
  std::function<std::optional<std::string>(const std::string& path)> read;  // whole file
};

bool SoundOutputPossible(const SoundMachine& machine);
bool SoundOutputPossible();  // this machine

}  // namespace tv
