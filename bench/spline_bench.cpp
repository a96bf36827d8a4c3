// Cost of the track queries on the hot path: Sample (camera and every runner
// each frame) and Travel (every 0.02 s physics step), on a 20-point hilly
// track of about 650 m. ClosestPercent and construction are here for scale.
#include "platform/math/spline_path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using platform::SplinePath;
using platform::Vec3;

std::vector<Vec3> HillyTrack() {
  std::vector<Vec3> points;
  float z = 0.0f;
  for (int i = 0; i < 20; ++i) {
    points.push_back({14.0f * std::sin(i * 0.7f), 7.0f * std::sin(i * 0.45f) + 2.0f * std::cos(i * 1.3f), z});
    z += 24.0f + 10.0f * static_cast<float>(i % 3);
  }
  return points;
}

const SplinePath& Track() {
  static const SplinePath path(HillyTrack());
  return path;
}

// Percents scattered over the track, so the table is not read in one place.
std::vector<double> ScatteredPercents() {
  std::vector<double> out;
  for (int i = 0; i < 1024; ++i) out.push_back(std::fmod(i * 0.6180339887, 1.0));
  return out;
}

void BM_Sample(benchmark::State& state) {
  const SplinePath& path = Track();
  std::vector<double> percents = ScatteredPercents();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.Sample(percents[i++ & 1023]));
  }
}
BENCHMARK(BM_Sample);

void BM_PositionAt(benchmark::State& state) {
  const SplinePath& path = Track();
  std::vector<double> percents = ScatteredPercents();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(path.PositionAt(percents[i++ & 1023]));
  }
}
BENCHMARK(BM_PositionAt);

// A runner at 11 m/s on 0.02 s steps, restarting at the end.
void BM_Travel(benchmark::State& state) {
  const SplinePath& path = Track();
  double percent = 0.0;
  for (auto _ : state) {
    platform::TravelResult r = path.Travel(percent, 0.22f);
    percent = r.percent >= 1.0 ? 0.0 : r.percent;
    benchmark::DoNotOptimize(percent);
  }
}
BENCHMARK(BM_Travel);

// What a physics step really does: move, then stand in the new frame.
void BM_TravelThenSample(benchmark::State& state) {
  const SplinePath& path = Track();
  double percent = 0.0;
  for (auto _ : state) {
    platform::TravelResult r = path.Travel(percent, 0.22f);
    percent = r.percent >= 1.0 ? 0.0 : r.percent;
    benchmark::DoNotOptimize(path.Sample(percent));
  }
}
BENCHMARK(BM_TravelThenSample);

void BM_ClosestPercent(benchmark::State& state) {
  const SplinePath& path = Track();
  std::vector<double> percents = ScatteredPercents();
  size_t i = 0;
  for (auto _ : state) {
    Vec3 p = path.PositionAt(percents[i++ & 1023]) + Vec3(2.0f, 1.0f, 0.0f);
    benchmark::DoNotOptimize(path.ClosestPercent(p));
  }
}
BENCHMARK(BM_ClosestPercent)->Unit(benchmark::kMicrosecond);

void BM_ClosestPercentNear(benchmark::State& state) {
  const SplinePath& path = Track();
  std::vector<double> percents = ScatteredPercents();
  size_t i = 0;
  for (auto _ : state) {
    double near = percents[i++ & 1023];
    Vec3 p = path.PositionAt(near) + Vec3(2.0f, 1.0f, 0.0f);
    benchmark::DoNotOptimize(path.ClosestPercent(p, near, 10.0f));
  }
}
BENCHMARK(BM_ClosestPercentNear);

void BM_Build(benchmark::State& state) {
  std::vector<Vec3> points = HillyTrack();
  for (auto _ : state) {
    SplinePath path(points);
    benchmark::DoNotOptimize(path.Length());
  }
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
