#pragma once
// What the game asks of the machine it runs on: where its data lives, the
// installation's identifier and the system language.
//
// Usage:
//   std::string dir = tv::DefaultDataDir();        // $XDG_DATA_HOME/tollvane
//   std::string id  = tv::DeviceId(dir);           // same text at every launch
//   std::string lang = tv::SystemLanguage();       // "English", "Russian", ...
//
// Does not: open addresses, show adverts or notifications, or read a location
// (those come with the screens that need them); it never throws and never
// blocks for long.

#include <string>
#include <string_view>

namespace tv {

// $XDG_DATA_HOME/tollvane, else $HOME/.local/share/tollvane, else ./tollvane-data.
std::string DefaultDataDir();

// How the installation's identifier was found.
enum class DeviceIdSource {
  read,      // the file held an identifier (surrounding whitespace and line ends ignored)
  repaired,  // damaged, but its first five characters (the profile's key) were kept
  created,   // there was no file: a first start
  replaced,  // the file could not be read at all: a new identifier with a new key
};

struct DeviceIdResult {
  std::string id;
  DeviceIdSource source = DeviceIdSource::read;
  bool kept = true;  // false: it could not be written, so it lasts for this launch only
};

// What a device-id file's bytes hold: a whole identifier, a damaged one whose first five characters
// survive (`id` is its longest readable start), or nothing usable (`id` empty).
struct DeviceIdText {
  std::string id;
  bool whole = false;
};
DeviceIdText ParseDeviceIdText(std::string_view bytes);

// The installation's identifier: generated once (32 random letters and digits), kept in
// DATA_DIR/device-id and read back at later launches. Its first five characters are the profile's
// scrambling key, so a damaged file never silently changes them: one that still has them is repaired
// (made whole again with new characters after the readable part), and one that has lost them is
// replaced. Either way the damaged file is kept as device-id.broken-N and one line goes to the log.
DeviceIdResult LoadDeviceId(const std::string& dataDir);
// LoadDeviceId(dataDir).id.
std::string DeviceId(const std::string& dataDir);

// The system language's English name ("English", "Russian", "Chinese", ...) from
// the locale (LC_ALL, LC_MESSAGES, LANG); "Unknown" when none is set or the
// language is not one the game knows by name.
std::string SystemLanguage();

// The same, from a locale text such as "pt_BR.UTF-8" (for tests and callers with
// their own locale source).
std::string LanguageOfLocale(const std::string& locale);

}  // namespace tv
