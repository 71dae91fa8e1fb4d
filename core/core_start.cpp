#include "core/core_start.h"

#include <memory>

#include "core/country_code.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/device/device.h"
#include "platform/scene/reflect.h"
#include "platform/scene/state_dump.h"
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

void DumpModules(tv::DumpSink& out) {
  struct Forward : tv::FieldVisitor {
    tv::DumpSink& sink;
    explicit Forward(tv::DumpSink& s) : sink(s) {}
    void Field(std::string_view name, const tv::FieldRef& f) override { sink.Field(name, f); }
  };
  Forward v(out);
  Modules.VisitPlainFields(v);
}

void DumpStore(tv::DumpSink& out) {
  for (const tv::KvEntry& e : SaveLoadData::Store().Entries()) {
    if (e.isInteger)
      out.Integer(e.key, e.number);
    else
      out.Text(e.key, e.text);
  }
}

}  // namespace game
