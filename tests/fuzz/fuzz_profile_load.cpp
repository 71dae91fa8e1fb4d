// The saved profile is read at every start: any stored values (hand-edited, half-written, copied from
// another device) must load into a playable game state, never crash.
// Input: lines "KEY VALUE"; a line starting with '*' is stored scrambled too, so it passes the check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/local_clock.h"
#include "core/modules.h"
#include "core/profile_env.h"
#include "core/save_load_data.h"
#include "platform/store/kv_store.h"

namespace {
game::LocalDateTime FixedNow() { return {2026, 3, 14, 9, 30, 5}; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using game::SaveLoadData;
  static bool ready = [] {
    game::SetLocalClock(&FixedNow);
    game::Env().deviceUniqueIdentifier = "Fuzz0abcdefghijklmnop";
    return true;
  }();
  (void)ready;
  std::unique_ptr<tv::KvStore> store = tv::KvStore::InMemory();
  SaveLoadData::BindStore(store.get());
  SaveLoadData::khoaBiMat = "Fuzz0";
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const bool pair = !line.empty() && line.front() == '*';
    if (pair) line.remove_prefix(1);
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    const std::string key(line.substr(0, space)), value(line.substr(space + 1));
    if (key.size() > 3 && key.compare(key.size() - 3, 3, "Int") == 0) {
      store->SetInt(key.substr(0, key.size() - 3), static_cast<int64_t>(std::hash<std::string>{}(value)));
    } else {
      store->SetString(key, value);
      if (pair) store->SetString(key + "mh", SaveLoadData::MaHoaVigenere(value, SaveLoadData::khoaBiMat));
    }
    // Unscrambling any text, with any key, stays in the alphabet's length.
    if (SaveLoadData::GiaiMaVigenere(value, key).size() > value.size()) __builtin_trap();
    (void)game::ModulesState::IntParseFast(value);
  }
  game::Modules = game::ModulesState{};
  game::Modules.LoadDataSave();
  SaveLoadData::BindStore(nullptr);
  return 0;
}
