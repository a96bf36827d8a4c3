// What sound making costs a frame: one slice of a music track (the music
// player makes one per frame; the longest slice is what a frame can feel),
// one cue pack (the workshop makes one per frame), and a whole track.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "content/audio/cue_bank.h"
#include "content/audio/music.h"
#include "services/music_player.h"

namespace {

void BM_MusicSlice(benchmark::State& state) {
  const std::string_view theme = content::MusicThemes()[static_cast<size_t>(state.range(0))];
  double longestMs = 0;
  int64_t slices = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto maker = content::MakeMusicMaker(theme);
    state.ResumeTiming();
    bool done = false;
    while (!done) {
      const auto t0 = std::chrono::steady_clock::now();
      done = maker->MakeSome(game::MusicPlayer::SLICE_BUDGET);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longestMs = std::max(longestMs, ms);
      ++slices;
    }
  }
  state.counters["slices_per_track"] = benchmark::Counter(static_cast<double>(slices) / state.iterations());
  state.counters["longest_slice_ms"] = longestMs;
  state.SetLabel(std::string(theme));
}
BENCHMARK(BM_MusicSlice)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The costliest cue packs, as the workshop makes them.
void BM_CuePack(benchmark::State& state) {
  const auto kind = static_cast<content::CueKind>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(content::MakeCueVariants(kind, 3, 7));
  state.SetLabel(content::CueKindName(kind));
}
BENCHMARK(BM_CuePack)
    ->Arg(static_cast<int>(content::CueKind::Chime))
    ->Arg(static_cast<int>(content::CueKind::Fanfare))
    ->Arg(static_cast<int>(content::CueKind::CastleDoor))
    ->Arg(static_cast<int>(content::CueKind::Dance))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
