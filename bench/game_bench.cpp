// The real game (the boot scene and the shipped levels) at the phone's
// 720 x 1280, on SDL's offscreen driver (Mesa's software rasteriser on
// machines without a GPU):
//   GameStartup     nothing to the main menu drawn: window and context, the
//                   scene pass, the engine, BuildGameScene, the first frame
//                   (and glFinish). One start-up per iteration.
//   GameFrame       a whole frame of level 1 mid-run, from 3 s after the
//                   start button: simulation, drawing, glFinish and the swap,
//                   frames of exactly 1/60 s so every run plays the same.
//   GameDraw        drawing alone (no simulation) of the mid-run frame.
//   GameSimulation  a frame of the same run on the headless backend: the
//                   game's own cost per frame, without GL.
//   GameRun         the good autoplay bot plays level 1 on GL from the start
//                   button to the end of the run (one iteration): frame times
//                   (median, 95th percentile), the peak draw calls and
//                   triangles of any frame and how many frames went over the
//                   budgets (100 draw calls, 200k triangles). The peaks come
//                   from moments GameFrame does not see, such as a change of
//                   look.
// Every benchmark reports the median of its iterations as median_ms (the
// mean is skewed by the odd frame that uploads a new mesh or level);
// GameFrame and GameDraw also report draw calls and triangles of the frame.
//
//   build/release/bench/game_bench --benchmark_min_time=3
//   build/release/bench/game_bench --shot /tmp/run.png [--shot-seconds 3]
//       [--shot-stage 0..3]
//   build/release/bench/game_bench --benchmark_filter=GameRun --peak-shot /tmp/peak.png
// Both take --size WxH (default 720x1280), --no-shadows, --apart (figures'
// parts drawn one by one, not put together), --lod-pixels X and
// --scene-scale S (the 3D scene held at S of the resolution, 0.5..1; else 1).
// The second form writes the frame the benchmarks measure (the run
// --shot-seconds after the start button) and exits, to check by eye what is
// being timed; --peak-shot writes GameRun's frame with the most draw calls.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench_assets.h"
#include "bench_timing.h"
#include "content/game_scene/game_scene.h"
#include "dev/autoplay_bot.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/rect_transform.h"

namespace {

int gWidth = 720, gHeight = 1280;  // the phone's; --size changes it (a closer look, fill cost)
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kMidRunSeconds = 3.0;
constexpr int kMenuFrames = 30;  // the menu fades in before the player taps start

using bench::Clock;

using bench::Median;
using bench::MsSince;

// One game on a backend; frames of a fixed 1/60 s.
struct Game {
  std::unique_ptr<platform::Engine> engine;
  platform::SdlGlesBackend* gl = nullptr;  // null when headless
  platform::ScenePass* scenePass = nullptr;
  std::string error;
  std::optional<platform::PointerEvent> pointer;  // fed at the next frame
  game::AutoplayBot* bot = nullptr;               // plays when set

  platform::Scene& Scene() { return engine->GetScene(); }

  // Input, a frame of game code, drawing (waited for), the swap: what
  // Engine::Step does, with the frame time fixed instead of measured.
  void Frame() {
    platform::Backend& backend = engine->GetBackend();
    backend.PollInput(Scene().GetInput());
    if (bot) bot->FeedInput(Scene().GetInput());
    if (pointer) {
      if (pointer->kind == platform::PointerEvent::Kind::Down) Scene().GetInput().PushPointerDown(pointer->position);
      if (pointer->kind == platform::PointerEvent::Kind::Up) Scene().GetInput().PushPointerUp(pointer->position);
      pointer.reset();
    }
    Scene().RunFrame(kFrameSeconds);
    backend.Draw(Scene());
    if (gl) glFinish();
    backend.Present(0);
    Scene().EndFrame();
  }

  // A tap on the start button's face, through the input queue as a finger
  // would give it (down one frame, up the next).
  bool PressStart() {
    platform::SceneNode* root = Scene().Roots().empty() ? nullptr : Scene().Roots()[0];
    platform::SceneNode* button = root ? root->FindDeep(content::game_scene::START_BUTTON) : nullptr;
    platform::SceneNode* face = button ? button->Find("Face") : nullptr;
    const platform::RectTransform* rect = face ? platform::RectTransform::Of(*face) : nullptr;
    if (!rect) {
      error = "no start button";
      return false;
    }
    const platform::Vec2 at = rect->ScreenPosition();
    pointer = {platform::PointerEvent::Kind::Down, at};
    Frame();
    pointer = {platform::PointerEvent::Kind::Up, at};
    Frame();
    const game::GameManager* manager = game::GameManager::Current();
    if (!manager || !manager->PlayerController() ||
        manager->PlayerController()->Status() != game::PlayerController::PlayerStatus::Run) {
      error = "the start button did not start the run";
      return false;
    }
    return true;
  }

  // The menu for a moment, the start button, then game time into the run.
  bool RunTo(double seconds) {
    for (int i = 0; i < kMenuFrames; ++i) Frame();
    if (!PressStart()) return false;
    const int frames = static_cast<int>(seconds / kFrameSeconds + 0.5);
    for (int i = 0; i < frames; ++i) Frame();
    return true;
  }
};

std::unique_ptr<platform::SdlGlesBackend> OpenGl(std::string& error) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  platform::SdlGlesOptions o;
  o.width = gWidth;
  o.height = gHeight;
  o.offscreen = true;
  o.vsync = false;
  return platform::SdlGlesBackend::Create(o, &error);
}

// The game built and its main menu drawn once.
void Boot(Game& g, std::unique_ptr<platform::Backend> backend) {
  g.engine = std::make_unique<platform::Engine>(std::move(backend));
  g.engine->SetStore(std::make_unique<platform::MemoryStore>());
  g.Scene().GetInput().SetScreenSize(gWidth, gHeight);
  content::GameSceneOptions options;
  options.assetsDir = bench::AssetsDir();
  content::BuildGameScene(*g.engine, options);
  g.Frame();
}

float gSceneScale = 1;   // --scene-scale S
float gLodPixels = -1;  // --lod-pixels X: the scene pass's level-of-detail error (0 = full meshes)
bool gShadows = true;  // --no-shadows: to tell shadow faults from shading, and their cost
bool gMergeFigures = true;  // --apart: figures' parts drawn one by one (the cost of not putting them together)

bool BootGl(Game& g) {
  auto backend = OpenGl(g.error);
  if (!backend) return false;
  g.gl = backend.get();
  g.gl->SetSceneScale(gSceneScale);
  auto* pass = static_cast<platform::ScenePass*>(backend->AddPass(std::make_unique<platform::ScenePass>(*backend)));
  pass->GetSettings().shadows = gShadows;
  pass->GetSettings().mergeFigures = gMergeFigures;
  if (gLodPixels >= 0) pass->GetSettings().lodPixels = gLodPixels;
  g.scenePass = pass;
  Boot(g, std::move(backend));
  return true;
}

// The GL game mid-run. Each benchmark boots its own (untimed: start-up is
// GameStartup's business), as the game keeps one current game manager.
bool MidRunGl(Game& g) { return BootGl(g) && g.RunTo(kMidRunSeconds); }

void ReportFrame(benchmark::State& state, Game& g, const std::vector<double>& ms) {
  const platform::FrameStats stats = g.gl->LastFrameStats();
  state.counters["median_ms"] = Median(ms);
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["triangles"] = stats.triangles;
}

void GameStartup(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    Game g;
    if (!BootGl(g)) {
      state.SkipWithError(("no offscreen GL: " + g.error).c_str());
      return;
    }
    ms.push_back(MsSince(start));
    state.PauseTiming();
    g.engine.reset();  // tearing down is not start-up
    state.ResumeTiming();
  }
  state.counters["median_ms"] = Median(ms);
}
BENCHMARK(GameStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void GameFrame(benchmark::State& state) {
  Game g;
  if (!MidRunGl(g)) {
    state.SkipWithError(("no game: " + g.error).c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    g.Frame();
    ms.push_back(MsSince(start));
  }
  ReportFrame(state, g, ms);
}
BENCHMARK(GameFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// Drawing alone; with argument 1 the scene pass waits for the GPU after each
// of its steps and reports their medians (ms) as counters, which shows where
// a frame goes (the waits themselves make the total a little longer).
void GameDraw(benchmark::State& state) {
  const bool steps = state.range(0) == 1;
  Game g;
  if (!MidRunGl(g)) {
    state.SkipWithError(("no game: " + g.error).c_str());
    return;
  }
  g.scenePass->GetSettings().timeSteps = steps;
  std::vector<double> ms;
  std::array<std::vector<double>, platform::ScenePass::kStepCount> stepMs;
  for (auto _ : state) {
    const auto start = Clock::now();
    g.gl->Draw(g.Scene());
    glFinish();
    ms.push_back(MsSince(start));
    g.gl->Present(0);
    for (size_t i = 0; i < stepMs.size(); ++i) stepMs[i].push_back(g.scenePass->LastStats().stepMs[i]);
  }
  ReportFrame(state, g, ms);
  if (!steps) return;
  static const char* kNames[] = {"collect", "shadow", "opaque", "sky", "transparent", "world_ui"};
  for (size_t i = 0; i < stepMs.size(); ++i) state.counters[kNames[i]] = Median(stepMs[i]);
}
BENCHMARK(GameDraw)->Unit(benchmark::kMillisecond)->UseRealTime()->Arg(0)->Arg(1);

void GameSimulation(benchmark::State& state) {
  Game g;
  Boot(g, std::make_unique<platform::HeadlessBackend>(kFrameSeconds));
  if (!g.RunTo(kMidRunSeconds)) {
    state.SkipWithError(g.error.c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    const auto start = Clock::now();
    g.Frame();
    ms.push_back(MsSince(start));
  }
  state.counters["median_ms"] = Median(ms);
  // 1 when the heroine was still running at the end (the frames measured were a run).
  const game::GameManager* manager = game::GameManager::Current();
  state.counters["still_running"] = manager && manager->PlayerController() &&
                                    manager->PlayerController()->Status() == game::PlayerController::PlayerStatus::Run;
}
BENCHMARK(GameSimulation)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(600);

std::string gPeakShot;  // --peak-shot FILE: GameRun's frame with the most draw calls

void GameRun(benchmark::State& state) {
  using Status = game::PlayerController::PlayerStatus;
  constexpr double kMaxSeconds = 120;
  constexpr int kDrawCallBudget = 100, kTriangleBudget = 200000;
  Game g;
  if (!BootGl(g)) {
    state.SkipWithError(("no offscreen GL: " + g.error).c_str());
    return;
  }
  g.bot = g.Scene().CreateNode("Autoplay")->AddComponent<game::AutoplayBot>();
  g.bot->skill = game::BotSkill::Good;
  g.bot->seed = 1;
  std::vector<double> ms;
  int peakCalls = 0, peakTriangles = 0, overCalls = 0, overTriangles = 0;
  for (auto _ : state) {
    bool started = false;
    for (int frame = 0; frame < static_cast<int>(kMaxSeconds / kFrameSeconds); ++frame) {
      const auto start = Clock::now();
      g.Frame();
      const double frameMs = MsSince(start);
      const game::GameManager* manager = game::GameManager::Current();
      const game::PlayerController* player = manager ? manager->PlayerController() : nullptr;
      const Status status = player ? player->Status() : Status::Idle;
      const bool running = status == Status::Run || status == Status::HitStop;
      if (!started && !running) continue;  // the menu
      if (started && !running) break;      // a finale or the end of the track
      started = true;
      ms.push_back(frameMs);
      const platform::FrameStats stats = g.gl->LastFrameStats();
      overCalls += stats.drawCalls >= kDrawCallBudget;
      overTriangles += stats.triangles >= kTriangleBudget;
      peakTriangles = std::max(peakTriangles, stats.triangles);
      if (stats.drawCalls > peakCalls) {
        peakCalls = stats.drawCalls;
        if (!gPeakShot.empty()) {  // the same frame again, read back before it is presented
          g.gl->Draw(g.Scene());
          g.gl->SaveScreenshot(gPeakShot);
          g.gl->Present(0);
        }
      }
    }
    if (!started) {
      state.SkipWithError("the bot never started the run");
      return;
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  state.counters["frames"] = static_cast<double>(ms.size());
  state.counters["median_ms"] = Median(ms);
  state.counters["p95_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 95 / 100];
  state.counters["peak_draw_calls"] = peakCalls;
  state.counters["peak_triangles"] = peakTriangles;
  state.counters["frames_over_calls"] = overCalls;
  state.counters["frames_over_triangles"] = overTriangles;
}
BENCHMARK(GameRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// --shot FILE [--shot-seconds S] [--shot-stage N]: the measured frame as a
// PNG; with a stage, the heroine is switched to that look (0 Dirty .. 3
// FinalView) just after the start, to look at each of them in the run.
int WriteShot(const std::string& path, double seconds, int stage) {
  Game g;
  bool ok = BootGl(g);
  if (ok && stage >= 0) {
    for (int i = 0; i < kMenuFrames; ++i) g.Frame();
    ok = g.PressStart();
    if (ok) game::GameManager::Current()->PlayerController()->SetStage(static_cast<game::OrlennaStage>(stage));
    for (int i = 0; ok && i < static_cast<int>(seconds / kFrameSeconds + 0.5); ++i) g.Frame();
  } else if (ok) {
    ok = g.RunTo(seconds);
  }
  if (!ok) {
    std::fprintf(stderr, "game_bench: %s\n", g.error.c_str());
    return 1;
  }
  g.gl->Draw(g.Scene());
  ok = g.gl->SaveScreenshot(path);
  const platform::FrameStats stats = g.gl->LastFrameStats();
  std::printf("%s: %d draw calls, %d triangles\n", path.c_str(), stats.drawCalls, stats.triangles);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
  // Our options come out of argv before the benchmark library reads it;
  // --size WxH and --no-shadows apply to the benchmarks as well.
  std::string shot;
  double shotSeconds = kMidRunSeconds;
  int shotStage = -1;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--no-shadows") == 0) {
      gShadows = false;
    } else if (std::strcmp(argv[i], "--apart") == 0) {
      gMergeFigures = false;
    } else if (hasValue && std::strcmp(argv[i], "--lod-pixels") == 0) {
      gLodPixels = static_cast<float>(std::atof(argv[++i]));
    } else if (hasValue && std::strcmp(argv[i], "--scene-scale") == 0) {
      gSceneScale = static_cast<float>(std::atof(argv[++i]));
    } else if (hasValue && std::strcmp(argv[i], "--shot") == 0) {
      shot = argv[++i];
    } else if (hasValue && std::strcmp(argv[i], "--peak-shot") == 0) {
      gPeakShot = argv[++i];
    } else if (hasValue && std::strcmp(argv[i], "--shot-seconds") == 0) {
      shotSeconds = std::atof(argv[++i]);
    } else if (hasValue && std::strcmp(argv[i], "--shot-stage") == 0) {
      shotStage = std::atoi(argv[++i]);
    } else if (hasValue && std::strcmp(argv[i], "--size") == 0) {
      if (std::sscanf(argv[++i], "%dx%d", &gWidth, &gHeight) != 2 || gWidth <= 0 || gHeight <= 0) {
        std::fprintf(stderr, "game_bench: --size expects WxH, e.g. 720x1280\n");
        return 2;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  if (!shot.empty()) return WriteShot(shot, shotSeconds, shotStage);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
