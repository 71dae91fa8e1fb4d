#include "core/launch_counter.h"

#include <algorithm>
#include <cstdint>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "platform/store/kv_store.h"

namespace game {

void CountLaunchAndLoadProfile() {
  tv::KvStore& store = SaveLoadData::Store();
  // Clamped on reading too, so an edited count cannot overflow the int.
  Modules.totalUseGame = static_cast<int>(std::clamp<std::int64_t>(store.GetInt("SaveTotalUseGame", 0), 0, 1000));
  if (Modules.totalUseGame == 0) {
    Modules.SaveNewDateTime("GetSkis");
    Modules.SaveNewDateTime("GetKey");
  }
  Modules.totalUseGame = std::min(Modules.totalUseGame + 1, 1000);
  store.SetInt("SaveTotalUseGame", Modules.totalUseGame);
  SaveLoadData::Commit();
  Modules.LoadDataSave();
}

}  // namespace game
