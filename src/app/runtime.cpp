#include "app/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/log/log.h"
#include "platform/store/sqlite_store.h"
#include "platform/store/store_path.h"

#if RUNNER_HAS_SDL_GLES
#include "platform/backend/openal/openal_audio_device.h"
#include "platform/backend/gles/scene_pass.h"
#include "platform/backend/sdl/sdl_gles_backend.h"
#endif

namespace app {
namespace {

constexpr const char* kTag = "app";
constexpr const char* kAppFolder = "runner";

std::string EnvOr(const char* name, const char* fallback = "") {
  const char* v = std::getenv(name);
  return v != nullptr ? v : fallback;
}

#if RUNNER_HAS_SDL_GLES
// SDL on Linux falls through to its offscreen driver when no display
// answers, which would make "a window" that nobody sees. Unless the user
// picked a driver, a window may only come from a driver that shows it.
class DisplayDriversOnly {
 public:
  DisplayDriversOnly() {
#if defined(__linux__)
    if (std::getenv(kDriverVariable) != nullptr) return;
    // Wayland is only worth asking with a runtime folder to find it in
    // (asked without one, its library prints a complaint of its own).
    std::string drivers = EnvOr("XDG_RUNTIME_DIR").empty() ? "x11,KMSDRM" : "x11,wayland,KMSDRM";
    set_ = setenv(kDriverVariable, drivers.c_str(), 1) == 0;
#endif
  }
  ~DisplayDriversOnly() {
    if (set_) unsetenv(kDriverVariable);
  }
  DisplayDriversOnly(const DisplayDriversOnly&) = delete;
  DisplayDriversOnly& operator=(const DisplayDriversOnly&) = delete;

 private:
  static constexpr const char* kDriverVariable = "SDL_VIDEODRIVER";
  bool set_ = false;
};

// A backend on SDL. Its own failure warning is held back: the caller says in
// one line what happens instead (headless, or the error of an explicit mode).
std::unique_ptr<platform::SdlGlesBackend> OpenSdl(const Options& o, bool offscreen, std::string& why) {
  std::optional<DisplayDriversOnly> displaysOnly;
  if (!offscreen) displaysOnly.emplace();
  platform::SdlGlesOptions so;
  so.width = o.width;
  so.height = o.height;
  so.fullscreen = o.fullscreen;
  so.offscreen = offscreen;
  so.cacheFolder = CacheFolderFor(o);
  std::vector<platform::LogRecord> held;
  platform::Log::Sink previous = platform::Log::SetSink([&held](const platform::LogRecord& r) { held.push_back(r); });
  std::unique_ptr<platform::SdlGlesBackend> backend = platform::SdlGlesBackend::Create(so, &why);
  platform::Log::SetSink(previous);
  // Success: what the backend said (its GL version, the video driver) is worth seeing.
  if (backend)
    for (const platform::LogRecord& r : held) platform::Log::Write(r.level, r.tag, r.message);
  return backend;
}
#endif

void ResetProgress(platform::KeyValueStore& store) {
  for (std::string_view key : ProgressKeys()) store.DeleteKey(key);
  platform::Log::Info(kTag, "progress reset");
}

}  // namespace

// ---- environment ----

bool DisplayAvailable() { return !EnvOr("DISPLAY").empty() || !EnvOr("WAYLAND_DISPLAY").empty(); }

std::string PerUserDataFolder() {
  namespace fs = std::filesystem;
  std::string xdg = EnvOr("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return (fs::path(xdg) / kAppFolder).string();
  std::string home = EnvOr("HOME");
  if (!home.empty()) return (fs::path(home) / ".local" / "share" / kAppFolder).string();
  return {};
}

std::string StorePathFor(const Options& options) {
  return platform::DefaultStorePath(options.dataDir.empty() ? PerUserDataFolder() : options.dataDir);
}

std::string CacheFolderFor(const Options& options) {
  // Derived files live beside the save file, where a player's reinstall or
  // a cleared data folder takes them too.
  const std::string data = options.dataDir.empty() ? PerUserDataFolder() : options.dataDir;
  return data.empty() ? std::string() : (std::filesystem::path(data) / "cache").string();
}

const std::vector<std::string_view>& ProgressKeys() {
  static const std::vector<std::string_view> keys = {
      game::GameManager::PLAYER_PASSED_LEVELS_COUNT,
      game::GameManager::PLAYER_TOTAL_COINS_COUNT,
      game::LevelManagement::PREFS_KEY_LAST_PLAYED_INDEX,
      game::LevelManagement::PREFS_KEY_EDITOR_SELECTED_SCENE_INDEX,
      DEMO_RUN_COUNT_KEY,
  };
  return keys;
}

// ---- opening ----

EngineSetup OpenEngine(const Options& options, std::string& error) {
  EngineSetup setup;
  std::unique_ptr<platform::Backend> backend;
  RunMode mode = options.mode;

#if RUNNER_HAS_SDL_GLES
  std::unique_ptr<platform::SdlGlesBackend> gl;
  std::string why;
  switch (mode) {
    case RunMode::Window:
    case RunMode::Offscreen:
      gl = OpenSdl(options, mode == RunMode::Offscreen, why);
      if (!gl) {
        error = std::string(mode == RunMode::Window ? "--window" : "--offscreen") + ": " + why;
        return setup;
      }
      break;
    case RunMode::Auto:
      // Without the variables SDL may still find a screen (a console with
      // KMS/DRM, another OS); with them it may still fail (a stale DISPLAY).
      gl = OpenSdl(options, false, why);
      if (gl) {
        mode = RunMode::Window;
      } else {
        mode = RunMode::Headless;
        setup.fellBack = true;
        std::printf("no display: running headless%s%s\n",
                    options.autoplay || options.autoplayWithoutDisplay ? " autoplay" : "",
                    DisplayAvailable() ? (" (" + why + ")").c_str() : "");
        std::fflush(stdout);
      }
      break;
    case RunMode::Headless:
      break;
  }
  if (gl) {
    if (!options.mute) gl->SetAudio(std::make_unique<platform::OpenAlAudioDevice>());
    setup.scenePass = static_cast<platform::ScenePass*>(gl->AddPass(std::make_unique<platform::ScenePass>(*gl)));
    setup.scenePass->GetSettings().submitDraws = !options.countDrawsOnly;
    if (options.sceneScale > 0) gl->SetSceneScale(options.sceneScale);
    setup.gl = gl.get();
    backend = std::move(gl);
  }
#else
  if (mode == RunMode::Window || mode == RunMode::Offscreen) {
    error = "this build has no window or GL backend";
    return setup;
  }
  if (mode == RunMode::Auto) {
    setup.fellBack = true;
    std::printf("no display: running headless%s\n",
                options.autoplay || options.autoplayWithoutDisplay ? " autoplay" : "");
    std::fflush(stdout);
  }
  mode = RunMode::Headless;
#endif
  if (!backend) {
    mode = RunMode::Headless;
    backend = std::make_unique<platform::HeadlessBackend>(1.0f / 60.0f, options.width, options.height);
  }
  setup.mode = mode;
  setup.engine = std::make_unique<platform::Engine>(std::move(backend));

  platform::Engine& engine = *setup.engine;
  engine.SetStore(platform::SqliteStore::Open(StorePathFor(options)));
  if (options.resetProgress) ResetProgress(engine.Store());
  engine.GetScene().SetSeed(options.seed);
  return setup;
}

// ---- running ----

int RunFrames(EngineSetup& setup, const Options& options) {
  platform::Engine& engine = *setup.engine;
  platform::Scene& scene = engine.GetScene();

  int64_t frameLimit = options.frames;
  double secondsLimit = options.seconds;
  const bool endsByItself = options.demo || options.autoplay || options.levels > 0 || !options.replay.empty();
  if (setup.mode == RunMode::Headless && frameLimit == 0 && secondsLimit == 0 && !endsByItself) {
    secondsLimit = HEADLESS_DEFAULT_SECONDS;
    platform::Log::Info(kTag, "headless: stopping after " + std::to_string(static_cast<int>(secondsLimit)) +
                                  " s of game time (--seconds or --frames to change)");
  }

  // Each screenshot once, at the first drawn frame at or past its time.
  std::vector<bool> taken(options.screenshots.size(), false);
  std::vector<std::string> missed;  // asked-for output that is not there: the run failed
  bool warnedNoPixels = false;
  engine.afterDraw = [&](uint64_t frame) {
    for (size_t i = 0; i < options.screenshots.size(); ++i) {
      const Screenshot& s = options.screenshots[i];
      if (taken[i]) continue;
      bool due = s.atFrame >= 0 ? static_cast<int64_t>(frame) >= s.atFrame : scene.GetTime().time >= s.atSeconds;
      if (!due) continue;
      taken[i] = true;
      if (setup.gl == nullptr) {
        if (!warnedNoPixels) missed.push_back("--screenshot: a headless run draws nothing (use --offscreen)");
        warnedNoPixels = true;
        continue;
      }
      if (engine.GetBackend().SaveScreenshot(s.path)) {
        platform::Log::Info(kTag, "screenshot written: " + s.path);
      } else {
        missed.push_back("--screenshot: '" + s.path + "' could not be written");
      }
    }
  };

  // An offscreen run is a film for screenshots and tools: each frame moves
  // the game a fixed 1/60 s however long the software renderer takes to
  // draw it, so the run (and a bot's steering) is the one a headless run
  // plays. A replay's own frame times still come last.
  const auto liveBeforeFrame = engine.beforeFrame;
  if (setup.mode == RunMode::Offscreen)
    engine.beforeFrame = [liveBeforeFrame](platform::Input& input, float& seconds) {
      seconds = 1.0f / 60.0f;
      if (liveBeforeFrame) liveBeforeFrame(input, seconds);
    };

  // What the frames drew: the peaks and how many frames went over the
  // frame's budgets, printed at the end of a drawn run.
  struct DrawPeaks {
    uint64_t frames = 0, overCalls = 0, overTriangles = 0;
    int calls = 0, triangles = 0;
    uint64_t callsFrame = 0, trianglesFrame = 0;
  } peaks;
  // --frame-stats: a line a drawn frame, for bench/draw_budget.sh. The level
  // is the one instantiated (LevelManagement's index, -1 before any).
  std::FILE* frameStats = nullptr;
  if (!options.frameStats.empty() && setup.gl != nullptr) {
    frameStats = std::fopen(options.frameStats.c_str(), "w");
    if (frameStats == nullptr)
      missed.push_back("--frame-stats: '" + options.frameStats + "' could not be opened for writing");
    else
      std::fputs("frame seconds level calls triangles ui shadow opaque transparent particles visible culled\n",
                 frameStats);
  }
  game::LevelManagement* levels = frameStats ? scene.FindComponent<game::LevelManagement>(true) : nullptr;
  for (;;) {
    if (!engine.Step()) break;
#if RUNNER_HAS_SDL_GLES
    if (setup.gl != nullptr) {
      const platform::FrameStats drawn = setup.gl->LastFrameStats();
      const uint64_t frame = scene.GetTime().frameCount;
      if (frameStats != nullptr) {
        const platform::ScenePass::PassStats& pass = setup.scenePass->LastStats();
        std::fprintf(frameStats, "%llu %.3f %d %d %d %d %d %d %d %d %d %d\n", static_cast<unsigned long long>(frame),
                     scene.GetTime().time, levels ? levels->CurrentLevelIndex : -1, drawn.drawCalls,
                     drawn.triangles, drawn.uiDrawCalls, pass.shadowBatches, pass.opaqueBatches,
                     pass.transparentBatches, pass.particleDraws, pass.visibleRenderers, pass.culledRenderers);
      }
      ++peaks.frames;
      peaks.overCalls += drawn.drawCalls > FRAME_DRAW_CALLS;
      peaks.overTriangles += drawn.triangles > FRAME_TRIANGLES;
      if (drawn.drawCalls > peaks.calls) peaks.calls = drawn.drawCalls, peaks.callsFrame = frame;
      if (drawn.triangles > peaks.triangles) peaks.triangles = drawn.triangles, peaks.trianglesFrame = frame;
    }
#endif
    const platform::Time& t = scene.GetTime();
    if (frameLimit > 0 && static_cast<int64_t>(t.frameCount) >= frameLimit) break;
    if (secondsLimit > 0 && t.time >= secondsLimit) break;
  }
  engine.beforeFrame = liveBeforeFrame;
  engine.afterDraw = nullptr;
  if (frameStats != nullptr && std::fclose(frameStats) != 0)
    missed.push_back("--frame-stats: '" + options.frameStats + "' could not be written");
  if (peaks.frames > 0)
    platform::Log::Info(kTag, "drawn " + std::to_string(peaks.frames) + " frames: at most " +
                                  std::to_string(peaks.calls) + " draw calls (frame " +
                                  std::to_string(peaks.callsFrame) + ") and " + std::to_string(peaks.triangles) +
                                  " triangles (frame " + std::to_string(peaks.trianglesFrame) + "); " +
                                  std::to_string(peaks.overCalls) + " frames over " +
                                  std::to_string(FRAME_DRAW_CALLS) + " calls, " +
                                  std::to_string(peaks.overTriangles) + " over " +
                                  std::to_string(FRAME_TRIANGLES) + " triangles");

  for (size_t i = 0; i < options.screenshots.size(); ++i)
    if (!taken[i])
      missed.push_back("--screenshot: '" + options.screenshots[i].path +
                       "' was not taken: the run ended before its time");
  for (const std::string& m : missed) platform::Log::Error(kTag, m);
  return missed.empty() ? 0 : 1;
}

int RunScene(const Options& options, std::function<void(platform::Engine&)> build) {
  std::string error;
  EngineSetup setup = OpenEngine(options, error);
  if (!setup.engine) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return 1;
  }
  if (build) build(*setup.engine);
  return RunFrames(setup, options);
}

}  // namespace app
