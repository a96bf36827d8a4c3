// Start-up to the first menu frame against the floor any game on this
// machine pays: a bare SDL2 + OpenGL ES 3 program that opens its window and
// context, clears one frame, waits for it (glFinish) and swaps. Both run
// in turns in one process at the phone's 720 x 1280 on SDL's offscreen
// driver, so a busy machine slows both alike; the ratio of the medians is
// the figure to watch (the budget is 2).
//   Bare       the bare program: SDL_Init, window, context, clear, swap.
//   Game       the game: its head start (the level files and the
//              heroine's meshes, made on helper threads meanwhile, as is
//              the font atlas), its backend (window, context,
//              fonts, UI), the scene pass (shaders, shadow map), the
//              engine, the boot scene, and its first frame (the main menu
//              over the sky) drawn, finished and presented. The first level is built right after that
//              frame and first drawn in the next: level_ms and second_ms
//              (not in game_ms: the player already sees the menu).
//              cached:0 is a first launch (an empty cache folder: the font
//              atlas is baked, the programs compiled, both written);
//              cached:1 a later one (both read back from the folder).
//              The driver's own shader cache (Mesa's, in ~/.cache) is
//              warm in both: it is the driver's, not the game's.
// Each iteration does one of each; counters: bare_ms, game_ms (medians)
// and ratio, and the game's phases. Tearing down is not timed.
//
//   build/release/bench/startup_bench [--benchmark_min_time=...]
//   taskset -c 0,1 build/release/bench/startup_bench   (a two-core phone)
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_assets.h"
#include "bench_timing.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_head_start.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"

namespace {

constexpr int kWidth = 720, kHeight = 1280;
using bench::Clock;

using bench::Median;
using bench::MsSince;

// The bare program; false when there is no offscreen GL.
bool BareClear() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight,
                                        SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  const bool ok = context != nullptr;
  if (ok) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.53f, 0.75f, 0.92f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    SDL_GL_SwapWindow(window);
  }
  if (context) SDL_GL_DeleteContext(context);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
  return ok;
}

// Where the game's start-up goes, ms: the backend (window, context, font
// atlas, UI program), the scene pass (programs, shadow map), the boot scene
// (data, heroine, UI), the first frame's step and its drawing (finished and
// presented); then, after the first frame, the end of that frame (the
// first level's build) and the second frame (the level's first drawing).
struct Phases {
  std::vector<double> backend, pass, scene, step, draw, level, second;
};

// The game to its first menu frame; the engine is handed back to be torn
// down outside the timing.
std::unique_ptr<platform::Engine> GameToMenu(std::string& error, Phases& phases, const std::string& cacheFolder) {
  auto mark = Clock::now();
  auto lap = [&mark](std::vector<double>& into) {
    into.push_back(MsSince(mark));
    mark = Clock::now();
  };
  content::GameSceneHeadStart headStart(bench::AssetsDir());  // while the window and context open
  platform::SdlGlesOptions o;
  o.width = kWidth;
  o.height = kHeight;
  o.offscreen = true;
  o.vsync = false;
  o.cacheFolder = cacheFolder;
  auto backend = platform::SdlGlesBackend::Create(o, &error);
  if (!backend) return nullptr;
  lap(phases.backend);
  platform::SdlGlesBackend* gl = backend.get();
  gl->AddPass(std::make_unique<platform::ScenePass>(*gl));
  lap(phases.pass);
  auto engine = std::make_unique<platform::Engine>(std::move(backend));
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  engine->GetScene().GetInput().SetScreenSize(kWidth, kHeight);
  content::GameSceneOptions options;
  options.assetsDir = bench::AssetsDir();
  options.headStart = &headStart;
  content::BuildGameScene(*engine, options);
  lap(phases.scene);
  platform::Scene& scene = engine->GetScene();
  scene.RunFrame(1.0f / 60.0f);
  lap(phases.step);
  scene.ApplyDrawnPoses();
  gl->Draw(scene);
  glFinish();
  scene.RestoreDrawnPoses();
  gl->Present(0);
  lap(phases.draw);
  return engine;
}

// What follows the first frame: its end (the level is built) and the next
// frame, drawn and finished.
void AfterFirstFrame(platform::Engine& engine, Phases& phases) {
  auto mark = Clock::now();
  platform::Scene& scene = engine.GetScene();
  scene.EndFrame();
  phases.level.push_back(MsSince(mark));
  mark = Clock::now();
  auto& gl = static_cast<platform::SdlGlesBackend&>(engine.GetBackend());
  scene.RunFrame(1.0f / 60.0f);
  scene.ApplyDrawnPoses();
  gl.Draw(scene);
  glFinish();
  scene.RestoreDrawnPoses();
  gl.Present(0);
  scene.EndFrame();
  phases.second.push_back(MsSince(mark));
}

// range(0): 0 a first launch (the cache folder emptied before each run),
// 1 a later launch (the folder as the run before left it).
void Startup(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const bool cached = state.range(0) != 0;
  const std::filesystem::path cache =
      std::filesystem::temp_directory_path() / ("runner_startup_cache_" + std::to_string(getpid()));
  std::filesystem::remove_all(cache);
  if (cached) {  // one launch to fill it, untimed
    std::string error;
    Phases ignored;
    if (auto engine = GameToMenu(error, ignored, cache.string())) AfterFirstFrame(*engine, ignored);
  }
  std::vector<double> bare, game;
  Phases phases;
  for (auto _ : state) {
    auto start = Clock::now();
    if (!BareClear()) {
      state.SkipWithError("no offscreen GL");
      return;
    }
    bare.push_back(MsSince(start));
    std::string error;
    if (!cached) {
      state.PauseTiming();
      std::filesystem::remove_all(cache);
      state.ResumeTiming();
    }
    start = Clock::now();
    std::unique_ptr<platform::Engine> engine = GameToMenu(error, phases, cache.string());
    if (!engine) {
      state.SkipWithError(("no game: " + error).c_str());
      return;
    }
    game.push_back(MsSince(start));
    state.PauseTiming();
    AfterFirstFrame(*engine, phases);
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(cache);
  state.counters["bare_ms"] = Median(bare);
  state.counters["game_ms"] = Median(game);
  state.counters["backend_ms"] = Median(phases.backend);
  state.counters["pass_ms"] = Median(phases.pass);
  state.counters["scene_ms"] = Median(phases.scene);
  state.counters["step_ms"] = Median(phases.step);
  state.counters["draw_ms"] = Median(phases.draw);
  state.counters["level_ms"] = Median(phases.level);
  state.counters["second_ms"] = Median(phases.second);
  state.counters["ratio"] = Median(bare) > 0 ? Median(game) / Median(bare) : 0;
}
BENCHMARK(Startup)->ArgName("cached")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
