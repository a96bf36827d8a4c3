// Frame cost of the scene renderer on the test level (a few hundred
// renderers, shadows, transparency, particles) at the phone's 720x1280,
// offscreen. Each iteration draws a frame and waits for the GPU (glFinish),
// so the time is what a frame really costs, software rasteriser included.
// Counters: draw calls and triangles of the frame, renderers in the scene.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/backend/gles/scene_showcase_fixture.h"
#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/scene/scene.h"

using namespace platform;

namespace {

std::unique_ptr<SdlGlesBackend> OpenBackend(int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  SdlGlesOptions options;
  options.width = w;
  options.height = h;
  options.offscreen = true;
  options.vsync = false;
  return SdlGlesBackend::Create(options);
}

void RunLevelFrames(benchmark::State& state, bool shadows) {
  auto backend = OpenBackend(720, 1280);
  if (!backend) {
    state.SkipWithError("no offscreen GL");
    return;
  }
  auto* pass = static_cast<ScenePass*>(backend->AddPass(std::make_unique<ScenePass>(*backend)));
  pass->GetSettings().shadows = shadows;
  Scene scene;
  scene.GetInput().SetScreenSize(720, 1280);
  const test::Showcase show = test::BuildShowcase(scene);
  SceneNode& cam = show.camera->Node();
  const Vec3 start = cam.Position();
  float t = 0;
  for (auto _ : state) {
    // The camera moves a little every frame, as in a run.
    t += 1.0f / 60.0f;
    cam.SetPosition(start + cam.Forward() * std::fmod(t * 4.0f, 20.0f));
    backend->Draw(scene);
    glFinish();
    backend->Present(0);
  }
  const FrameStats stats = backend->LastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
  state.counters["renderers"] = show.renderers;
}

// The floor: clearing, the sky and presenting an empty scene.
void BM_EmptyFrame720x1280(benchmark::State& state) {
  auto backend = OpenBackend(720, 1280);
  if (!backend) {
    state.SkipWithError("no offscreen GL");
    return;
  }
  backend->AddPass(std::make_unique<ScenePass>(*backend));
  Scene scene;
  scene.GetInput().SetScreenSize(720, 1280);
  scene.CreateNode("camera")->AddComponent<Camera>();
  for (auto _ : state) {
    backend->Draw(scene);
    glFinish();
    backend->Present(0);
  }
}

void BM_LevelFrame720x1280(benchmark::State& state) { RunLevelFrames(state, true); }
void BM_LevelFrame720x1280NoShadows(benchmark::State& state) { RunLevelFrames(state, false); }

}  // namespace

BENCHMARK(BM_EmptyFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LevelFrame720x1280)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_LevelFrame720x1280NoShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK_MAIN();
