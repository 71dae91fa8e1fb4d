/*
 * Gathers clock values, the game's two parts and the world's objects into one JSON document and
 * writes it to a file. The game callback fills the modules and store parts through two sinks that
 * write straight into local JSON values.
 */
#include "platform/scene/state_dump.h"

#include <fstream>

#include "platform/scene/scene_json.h"

namespace tv {
namespace {

class JsonSink final : public DumpSink {
 public:
  // Starting as an object makes a part that receives no values come out as {} instead of null.
  explicit JsonSink(nlohmann::json& out) : out_(out) { out_ = nlohmann::json::object(); }
  void Field(std::string_view name, const FieldRef& value) override { out_[std::string(name)] = FieldToJson(value); }
  void Integer(std::string_view name, long long value) override { out_[std::string(name)] = value; }
  void Text(std::string_view name, std::string_view value) override { out_[std::string(name)] = std::string(value); }

 private:
  nlohmann::json& out_;
};

}  // namespace

bool WriteStateDump(const std::string& file, const World& world, const DumpGameParts& game) {
  nlohmann::json out;
  out["frame"] = world.clock().frameCount;
  out["time"] = world.clock().unscaledSinceStart;
  out["timeScale"] = world.clock().scale;  // 0 while a dialog holds the run still
  out["timePace"] = world.clock().pace;  // below 1 in a practice run
  nlohmann::json modules, store;
  JsonSink modulesSink(modules), storeSink(store);
  if (game) game(modulesSink, storeSink);
  // Moved only after the callback has returned, because the sinks refer to these locals.
  out["modules"] = std::move(modules);
  out["objects"] = ObjectsToJson(world);
  out["store"] = std::move(store);
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << out.dump(1) << '\n';
  return static_cast<bool>(f);
}

}  // namespace tv
