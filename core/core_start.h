#pragma once
// Start-up and shut-down of the game core's services, and its part of --dump.
//
//   game::RegisterCoreComponents();        // scene files can name the boot components
//   game::StartCore(options.dataDir, options.language,   // profile store, device id; "" = the default folder
//                   game::DeviceLanguage::Detect);      // a first start speaks the machine's language
//   ... scenes "Logo" -> "LoadData" -> "MainGame" ...
//   game::DumpModules(modules);            // every plain game-state field by name (a tv::DumpSink)
//   game::DumpStore(store);                // every stored key and value
//   game::StopCore();                      // flushes and closes the store
//
// Does not: load scenes, open the audio device or load clips (the app does), or
// fail: an unusable data folder gives a profile kept in memory (one log line).

#include <string>

namespace tv {
class DumpSink;
}  // namespace tv

namespace game {

// Whether a first start takes the game's language from the machine's locale. A headless run ignores
// it, so its dump is the same on every machine (English, or the --language of the launch).
enum class DeviceLanguage { Ignore, Detect };

// `languageCode` (EN, RU, ...) overrides the profile's language for this launch; "" keeps it.
void StartCore(const std::string& dataDir, const std::string& languageCode = "",
               DeviceLanguage deviceLanguage = DeviceLanguage::Ignore);
void StopCore();

void DumpModules(tv::DumpSink& out);
void DumpStore(tv::DumpSink& out);

}  // namespace game
