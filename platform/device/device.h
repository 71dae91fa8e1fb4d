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

namespace tv {

// $XDG_DATA_HOME/tollvane, else $HOME/.local/share/tollvane, else ./tollvane-data.
std::string DefaultDataDir();

// The installation's identifier: generated once (32 random letters and digits),
// kept in DATA_DIR/device-id and read back at later launches. A missing or
// damaged file gets a new identifier (one log line); a directory that cannot be
// written keeps the new identifier for this launch only.
std::string DeviceId(const std::string& dataDir);

// The system language's English name ("English", "Russian", "Chinese", ...) from
// the locale (LC_ALL, LC_MESSAGES, LANG); "Unknown" when none is set or the
// language is not one the game knows by name.
std::string SystemLanguage();

// The same, from a locale text such as "pt_BR.UTF-8" (for tests and callers with
// their own locale source).
std::string LanguageOfLocale(const std::string& locale);

}  // namespace tv
