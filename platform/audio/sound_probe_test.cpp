/*
 * Runs the probe on invented machines, one table row each, so the result never depends on the
 * computer running the tests. Each row sets only the signs it is about, which shows that a single
 * sign is enough for a yes and that empty or negative ones are not.
 */
#include "platform/audio/sound_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tv {
namespace {

struct Machine {
  std::map<std::string, std::string> env;
  std::set<std::string> files;
  std::map<std::string, std::string> contents;
  // The callbacks keep a pointer to this Machine, so it must outlive the returned probe. A path
  // listed in `contents` also counts as existing, so a readable file need not be repeated in
  // `files`.
  SoundMachine Probe() const {
    SoundMachine m;
    m.env = [this](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    m.exists = [this](const std::string& p) { return files.count(p) > 0 || contents.count(p) > 0; };
    m.read = [this](const std::string& p) -> std::optional<std::string> {
      auto it = contents.find(p);
      return it == contents.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    return m;
  }
};

TEST(SoundProbe, OpensTheDeviceOnlyWhereSoundCanComeOut) {
  const std::string card = " 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n";
  struct Case {
    const char* why;
    Machine machine;
    bool possible;
  };
  const Case cases[] = {
      {"a server with no card and no sound server", {{{"XDG_RUNTIME_DIR", "/run/user/0"}}, {}, {}}, false},
      {"the kernel says there are no cards", {{}, {}, {{"/proc/asound/cards", "--- no soundcards ---\n"}}}, false},
      {"an empty driver choice is no choice", {{{"ALSOFT_DRIVERS", ""}}, {}, {}}, false},
      {"a sound card", {{}, {}, {{"/proc/asound/cards", card}}}, true},
      {"a PulseAudio socket", {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/pulse/native"}, {}}, true},
      {"a PipeWire socket", {{{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {"/run/user/1000/pipewire-0"}, {}}, true},
      {"a remote PulseAudio server", {{{"PULSE_SERVER", "tcp:speakers.local"}}, {}, {}}, true},
      {"drivers chosen by the user (the null one in tests)", {{{"ALSOFT_DRIVERS", "null"}}, {}, {}}, true},
      {"an OSS device", {{}, {"/dev/dsp"}, {}}, true},
  };
  // The temporary probe points into `cases`, which lives until the loop is done.
  for (const Case& c : cases) EXPECT_EQ(SoundOutputPossible(c.machine.Probe()), c.possible) << c.why;
}

}  // namespace
}  // namespace tv
