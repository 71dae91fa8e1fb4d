#pragma once
// The state dump of --dump: frame, time, the game's modules, every object and the saved profile, as
// one JSON file. The game fills its two parts through DumpSink, so no game header sees the JSON
// library.
//
//   tv::WriteStateDump(file, world, [](tv::DumpSink& modules, tv::DumpSink& store) {
//     game::DumpModules(modules);   // modules.Field("scorePlayer", ref) ...
//     game::DumpStore(store);       // store.Integer("TotalCoin", 120), store.Text("Name", "Max") ...
//   });
//
// Does not: read dumps back (tests parse the file themselves).

#include <functional>
#include <string>
#include <string_view>

namespace tv {

class World;
struct FieldRef;

// One part of the dump: named values, written as a JSON object. A name given twice keeps the last.
class DumpSink {
 public:
  virtual void Field(std::string_view name, const FieldRef& value) = 0;  // a reflected field's value
  virtual void Integer(std::string_view name, long long value) = 0;
  virtual void Text(std::string_view name, std::string_view value) = 0;

 protected:
  ~DumpSink() = default;
};

using DumpGameParts = std::function<void(DumpSink& modules, DumpSink& store)>;

// Writes the whole dump to `file`; false when the file cannot be written. A null `game` leaves the
// modules and store parts empty.
bool WriteStateDump(const std::string& file, const World& world, const DumpGameParts& game);

}  // namespace tv
