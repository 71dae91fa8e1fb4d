// The profile file may be damaged in any way (a full disk, a bad copy, a hand edit): opening any bytes
// as profile.db must give a usable store, set the file aside or play from memory, never crash.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/store/kv_store.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path dir = [] {
    tv::SetStoreLog(nullptr);
    std::string tmpl = (fs::temp_directory_path() / "tvfuzz-store-XXXXXX").string();
    fs::path made(mkdtemp(tmpl.data()));
    static const fs::path removeAtExit = made;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removeAtExit, ignored);
    });
    return made;
  }();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  {
    std::ofstream f(dir / "profile.db", std::ios::binary);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::unique_ptr<tv::KvStore> store = tv::KvStore::Open(dir.string());
  if (!store) __builtin_trap();
  for (const tv::KvEntry& e : store->Entries()) {
    if (e.isInteger) {
      if (store->GetInt(e.key, e.number ^ 1) != e.number) __builtin_trap();
    } else if (store->GetString(e.key, "\x01") != e.text) {
      __builtin_trap();
    }
  }
  store->SetString("SaveCoin", "120");
  store->SetInt("SaveTotalUseGame", 3);
  store->Flush();
  if (store->GetString("SaveCoin") != "120" || store->GetInt("SaveTotalUseGame") != 3) __builtin_trap();
  return 0;
}
