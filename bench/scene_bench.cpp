// One headless frame with many components doing trivial work in their frame
// and after-frame callbacks: the per-callback overhead of the scene's
// dispatch. Reported as nanoseconds per component callback.
#include <benchmark/benchmark.h>

#include "platform/scene/scene.h"
#include "platform/scene/track_spline.h"

using namespace platform;

namespace {

struct Ticker : Component {
  int frames = 0;
  float acc = 0;
  void OnFrame() override { ++frames; }
  void OnAfterFrame() override { acc += GetTime().deltaTime; }
};

void BM_FrameWithComponents(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Scene scene;
  for (int i = 0; i < count; ++i) scene.CreateNode("t")->AddComponent<Ticker>();
  scene.Frame(1.0f / 60.0f);  // start step, masks settle
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
  // Two callbacks per component per frame; ns per callback = 1e9 / items_per_second.
  state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_FrameWithComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A scene of idle components (no per-frame hooks) costs nothing per frame.
struct Idle : Component {};
void BM_FrameWithIdleComponents(benchmark::State& state) {
  Scene scene;
  for (int i = 0; i < 10000; ++i) scene.CreateNode("i")->AddComponent<Idle>();
  scene.Frame(1.0f / 60.0f);
  scene.Frame(1.0f / 60.0f);
  for (auto _ : state) scene.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWithIdleComponents)->Unit(benchmark::kMicrosecond);

void BM_TrackSplineSampleAndTravel(benchmark::State& state) {
  Scene scene;
  auto* track = scene.CreateNode("track")->AddComponent<TrackSpline>();
  std::vector<Vec3> pts;
  for (int i = 0; i < 20; ++i) pts.push_back({std::sin(i * 0.7f) * 25.0f, std::sin(i * 0.3f) * 6.0f, i * 30.0f});
  track->SetPoints(pts);
  double p = 0;
  for (auto _ : state) {
    TravelResult r = track->Travel(p, 0.16f);
    TrackSample s = track->Sample(r.percent);
    benchmark::DoNotOptimize(s);
    p = r.percent >= 1.0 ? 0.0 : r.percent;
  }
}
BENCHMARK(BM_TrackSplineSampleAndTravel);

}  // namespace

BENCHMARK_MAIN();
