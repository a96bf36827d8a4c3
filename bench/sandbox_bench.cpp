// The sandbox scene through the real GL backend on SDL's offscreen driver
// at 720 x 1280 (portrait phone): a whole frame (simulation, drawing, swap),
// and drawing alone split into its passes, so the cost of the UI and its
// text shows as the difference between the variants:
//   SandboxDraw/0  clear and swap only (no scene pass, UI hidden)
//   SandboxDraw/1  the UI pass alone (panel, bar, button, outlined text)
//   SandboxDraw/2  the scene pass alone (UI hidden)
//   SandboxDraw/3  both, as in the game
// Counters: draw calls and triangles of the frame (the budget is 150 draw
// calls and 200k triangles), and UI items drawn.
//
//   build/release/bench/sandbox_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "content/sandbox/sandbox_scene.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/backend/gles/ui_pass.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene_node.h"
#include "platform/ui/canvas.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;

struct Bed {
  std::unique_ptr<platform::Engine> engine;
  platform::SdlGlesBackend* gl = nullptr;
  platform::GlPass* scenePass = nullptr;
  content::SandboxScene sandbox;
  std::string error;
};

// One sandbox for the whole program: start-up is not what is measured.
Bed& TheBed() {
  static Bed bed = [] {
    Bed b;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    platform::Log::SetMinimumLevel(platform::LogLevel::Error);
    platform::SdlGlesOptions o;
    o.width = kWidth;
    o.height = kHeight;
    o.offscreen = true;
    auto backend = platform::SdlGlesBackend::Create(o, &b.error);
    if (!backend) return b;
    b.gl = backend.get();
    b.scenePass = backend->AddPass(std::make_unique<platform::ScenePass>(*backend));
    b.engine = std::make_unique<platform::Engine>(std::move(backend));
    b.sandbox = content::BuildSandbox(b.engine->GetScene());
    b.engine->GetScene().GetTime().targetFrameRate = 0;  // uncapped: measure, do not pace
    for (int i = 0; i < 30; ++i) b.engine->Step();       // settle: start-up, first uploads
    return b;
  }();
  return bed;
}

void Report(benchmark::State& state, Bed& bed) {
  platform::FrameStats stats = bed.gl->LastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["ui_items"] = bed.gl->Ui().ItemsDrawnLastFrame();
}

void SandboxFrame(benchmark::State& state) {
  Bed& bed = TheBed();
  if (!bed.engine) {
    state.SkipWithError(("no offscreen GL: " + bed.error).c_str());
    return;
  }
  for (auto _ : state) bed.engine->Step();
  Report(state, bed);
}
BENCHMARK(SandboxFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void SandboxDraw(benchmark::State& state) {
  Bed& bed = TheBed();
  if (!bed.engine) {
    state.SkipWithError(("no offscreen GL: " + bed.error).c_str());
    return;
  }
  const bool ui = (state.range(0) & 1) != 0, scene = (state.range(0) & 2) != 0;
  platform::SceneNode& canvas = bed.sandbox.canvas->Node();
  canvas.SetActive(ui);
  if (!scene) {
    bed.gl->RemovePass(bed.scenePass);
    bed.scenePass = nullptr;
  }
  platform::Scene& s = bed.engine->GetScene();
  for (auto _ : state) {
    bed.gl->Draw(s);
    bed.gl->Present(0);
  }
  Report(state, bed);
  canvas.SetActive(true);
  if (!scene) bed.scenePass = bed.gl->AddPass(std::make_unique<platform::ScenePass>(*bed.gl));
}
BENCHMARK(SandboxDraw)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
