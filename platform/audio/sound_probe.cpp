/*
 * Looks for cheap signs that sound can come out, from environment variables through sockets to the
 * kernel's card list and a device node, and stops at the first yes. The overload taking a machine
 * holds the logic and reads through its callbacks alone; the other binds them to the real system.
 */
#include "platform/audio/sound_probe.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tv {

bool SoundOutputPossible(const SoundMachine& m) {
#ifdef __ANDROID__
  (void)m;
  return true;
#else
  auto set = [&](const char* name) {
    const std::optional<std::string> v = m.env(name);
    return v && !v->empty();
  };
  if (set("ALSOFT_DRIVERS") || set("PULSE_SERVER")) return true;
  if (const std::optional<std::string> run = m.env("XDG_RUNTIME_DIR"); run && !run->empty()) {
    if (m.exists(*run + "/pulse/native") || m.exists(*run + "/pipewire-0")) return true;
  }
  // The kernel's card list reads "--- no soundcards ---" when there is none.
  if (const std::optional<std::string> cards = m.read("/proc/asound/cards")) {
    if (!cards->empty() && cards->find("no soundcards") == std::string::npos) return true;
  }
  return m.exists("/dev/dsp");
#endif
}

bool SoundOutputPossible() {
  SoundMachine here;
  here.env = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  here.exists = [](const std::string& path) {
    std::error_code ec;
    // The error_code form reports a path it cannot examine as absent instead of throwing.
    return std::filesystem::exists(path, ec);
  };
  here.read = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // Reads to the end of the stream without asking for a size, since /proc files report zero.
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  return SoundOutputPossible(here);
}

}  // namespace tv
