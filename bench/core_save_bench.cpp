// One profile writer call on a real store file: both copies of the pair in one
// committed, fully synced transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "core/modules.h"
#include "core/save_load_data.h"
#include "platform/store/kv_store.h"

static void BM_SaveCoin(benchmark::State& state) {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tvbench-XXXXXX").string();
  std::string dir = mkdtemp(tmpl.data());
  {
    auto store = tv::KvStore::Open(dir);
    game::SaveLoadData::BindStore(store.get());
    // A profile of realistic size around the written key.
    game::Modules.LoadDataSave();
    for (auto _ : state) {
      ++game::Modules.totalCoin;
      game::Modules.SaveCoin();
    }
    game::SaveLoadData::BindStore(nullptr);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveCoin)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
