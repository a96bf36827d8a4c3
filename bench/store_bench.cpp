// Cost of the save file's operations. SetInt is one synced commit, so its
// figure is mostly the device's fsync; reads are what a menu pays per value.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_store.h"

namespace {

// A fresh folder for one benchmark run, removed with everything in it on destruction. Declare it
// before the store that uses it: locals are destroyed in reverse order, so the database is closed
// before its folder goes.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "runner_store_bench_XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in the buffer it is given, so pattern holds the real folder
    // name only after the call succeeds.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File() const { return path_ + "/progress.db"; }

 private:
  std::string path_;
};

void BM_SqliteSetInt(benchmark::State& state) {
  ScratchDir dir;
  auto store = platform::SqliteStore::OpenFile(dir.File());
  if (!store) return state.SkipWithError("cannot open the save file");
  int value = 0;
  // The value changes on every pass, so no write repeats what is already stored.
  for (auto _ : state) store->SetInt("TotalCoinsCount", ++value);
}
BENCHMARK(BM_SqliteSetInt)->Unit(benchmark::kMicrosecond);

void BM_SqliteGetInt(benchmark::State& state) {
  ScratchDir dir;
  auto store = platform::SqliteStore::OpenFile(dir.File());
  if (!store) return state.SkipWithError("cannot open the save file");
  // A hundred keys are written before timing starts, so the read has to find one among many.
  for (int i = 0; i < 100; ++i) store->SetInt("LevelBestScore_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("LevelBestScore_57"));
}
BENCHMARK(BM_SqliteGetInt);

void BM_SqliteOpen(benchmark::State& state) {
  ScratchDir dir;
  {
    auto store = platform::SqliteStore::OpenFile(dir.File());
    if (!store) return state.SkipWithError("cannot open the save file");
    for (int i = 0; i < 100; ++i) store->SetInt("LevelBestScore_" + std::to_string(i), i);
  }
  // The returned store is a temporary that dies within the iteration, so the figure covers closing
  // as well as opening.
  for (auto _ : state) benchmark::DoNotOptimize(platform::SqliteStore::OpenFile(dir.File()));
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMicrosecond);

void BM_MemoryGetInt(benchmark::State& state) {
  platform::MemoryStore store;
  for (int i = 0; i < 100; ++i) store.SetInt("LevelBestScore_" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("LevelBestScore_57"));
}
BENCHMARK(BM_MemoryGetInt);

}  // namespace

BENCHMARK_MAIN();
