#include "core/core_start.h"

#include <filesystem>
#include <memory>

#include "core/country_code.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/profile_notice.h"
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

// The set-aside copies of damaged profiles (profile.db.broken-N) in the folder.
int SetAsideCount(const std::string& dir) {
  namespace fs = std::filesystem;
  int n = 0;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().filename().string().rfind("profile.db.broken-", 0) == 0) ++n;
  return n;
}

// A profile whose scrambling key is lost reads as empty and would be overwritten by the next saves:
// it moves to the first free profile.db.broken-N, like a damaged one, with its log files.
std::string SetProfileAside(const std::string& dir) {
  namespace fs = std::filesystem;
  const fs::path db = fs::path(dir) / "profile.db";
  std::error_code ec;
  for (int n = 1; n < 10000; ++n) {
    fs::path aside = db;
    aside += ".broken-" + std::to_string(n);
    if (fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec)) continue;
    fs::rename(db, aside, ec);
    if (ec) return "";
    for (const char* log : {"-wal", "-shm"})
      if (fs::exists(db.string() + log, ec)) fs::rename(db.string() + log, aside.string() + log, ec);
    return aside.string();
  }
  return "";
}

}  // namespace

void StartCore(const std::string& dataDir, const std::string& languageCode, DeviceLanguage deviceLanguage) {
  namespace fs = std::filesystem;
  const std::string dir = dataDir.empty() ? tv::DefaultDataDir() : dataDir;
  ResetProfileNotices();
  // The device id first: it holds the profile's key, and without it the profile cannot be read.
  const tv::DeviceIdResult device = tv::LoadDeviceId(dir);
  std::error_code ec;
  const bool keyLost = device.source == tv::DeviceIdSource::replaced || device.source == tv::DeviceIdSource::created;
  if (keyLost && fs::exists(fs::path(dir) / "profile.db", ec)) {
    const std::string aside = SetProfileAside(dir);
    PostProfileNotice(ProfileNotice::setAside,
                      aside.empty() ? std::string("its key was lost with the device id, and it could not be moved")
                                    : "its key was lost with the device id; kept as " + aside);
  }
  const int asideBefore = SetAsideCount(dir);
  g_store = tv::KvStore::Open(dir);
  SaveLoadData::BindStore(g_store.get());
  if (SetAsideCount(dir) > asideBefore) PostProfileNotice(ProfileNotice::setAside, "the store found it damaged");
  if (g_store->IsInMemory()) PostProfileNotice(ProfileNotice::memoryOnly, dir + " cannot be written");
  Env().deviceUniqueIdentifier = device.id;
  Env().languageOverride = languageCode;
  if (deviceLanguage == DeviceLanguage::Detect) {
    g_systemCountry = std::string(ToCountryCode(tv::SystemLanguage()));
    Env().systemCountryCode = &SystemCountry;
  } else {
    Env().systemCountryCode = nullptr;
  }
}

void StopCore() {
  if (g_store) SaveLoadData::Commit();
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
