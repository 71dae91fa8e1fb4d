#include "core/core_start.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/country_code.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/device/device.h"
#include "platform/scene/scene_json.h"
#include "platform/store/kv_store.h"

namespace game {
namespace {
std::unique_ptr<tv::KvStore> g_store;
// Read once at start: the locale does not change under a running game.
std::string g_systemCountry = "Null";
std::string SystemCountry() { return g_systemCountry; }
}  // namespace

void StartCore(const std::string& dataDir, const std::string& languageCode, DeviceLanguage deviceLanguage) {
  const std::string dir = dataDir.empty() ? tv::DefaultDataDir() : dataDir;
  g_store = tv::KvStore::Open(dir);
  SaveLoadData::BindStore(g_store.get());
  Env().deviceUniqueIdentifier = tv::DeviceId(dir);
  Env().languageOverride = languageCode;
  if (deviceLanguage == DeviceLanguage::Detect) {
    g_systemCountry = std::string(ToCountryCode(tv::SystemLanguage()));
    Env().systemCountryCode = &SystemCountry;
  } else {
    Env().systemCountryCode = nullptr;
  }
}

void StopCore() {
  if (g_store) g_store->Flush();
  SaveLoadData::BindStore(nullptr);
  g_store.reset();
}

void DumpModules(nlohmann::json& out) {
  struct ToJson : tv::FieldVisitor {
    nlohmann::json& j;
    explicit ToJson(nlohmann::json& o) : j(o) {}
    void Field(std::string_view name, const tv::FieldRef& f) override { j[std::string(name)] = tv::FieldToJson(f); }
  };
  out = nlohmann::json::object();
  ToJson v(out);
  Modules.VisitPlainFields(v);
}

void DumpStore(nlohmann::json& out) {
  out = nlohmann::json::object();
  for (const tv::KvEntry& e : SaveLoadData::Store().Entries())
    out[e.key] = e.isInteger ? nlohmann::json(e.number) : nlohmann::json(e.text);
}

}  // namespace game
