// The game's own frame (simulation and UI, no drawing) on the busiest
// shipped level, played by the good autoplay bot, with what a real run has
// going on: collect bursts, "+N"/"-N" pop-ups, transformations with the
// fairy, rain clouds, items spinning, decorations moving.
//
// How a run is measured:
//   1. Census: every shipped level is built headless and its items, rain
//      clouds, moving decorations and nodes are counted; the level with the
//      most items + clouds + moving decorations (then nodes) is the busiest.
//   2. The good bot plays it once (seed 1, frames of exactly 1/60 s); the
//      pointer events it gives each frame are kept, with where she was.
//   3. Each benchmark builds a fresh game without the bot and feeds it the
//      kept events frame for frame: the game plays the same run (checked
//      against step 2 every frame) and the counts are the game's alone.
//      It plays, untimed, up to the start of its window, then times and
//      counts one frame per iteration.
// Windows:
//   Steady          from 2 s after the start button to the end of the run
//                   (she leaves the running state for a finale or the end)
//   Transformation  the first stage-up in the steady window, from the item
//                   that starts it until she runs in the new look
//   Popup           the first "+N" pop-up in the steady window, from the
//                   item that raises it until it has faded out
//   WarmUp          the menu and the first 2 s of the run (not steady:
//                   first-time pools and buffers grow here)
//   BotSteady       the steady window with the bot playing (its own
//                   allocations included), for comparison
//
// Allocations are counted by this binary's own global operator new/delete
// (every form: plain, array, aligned, nothrow) and, outside sanitizer
// builds, by its own malloc/calloc/realloc forwarding to the C library's,
// which also sees C code and the C++ library's own allocations. Counts are
// read before and after each frame (Engine::Step: input, the bot or the
// replay, the scene frame, end of frame). Counters per benchmark:
//   median_us            median time of a frame
//   allocs_per_frame     operator new calls per frame (mean over the window)
//   bytes_per_frame      bytes asked of operator new per frame
//   mallocs_per_frame    malloc/calloc/realloc calls per frame (-1: not counted)
//   frames_with_allocs   frames of the window with at least one
//   collects, transformations, popup_frames, fairy_frames, cloud_hits,
//   particles_max        what went on in the window
//
//   build/release/bench/simulation_bench
//   build/release/bench/simulation_bench --level 4      (a level by index)
//   build/release/bench/simulation_bench --trace-allocs Steady
//       prints the call stacks of the window's allocations (addresses as
//       module(+offset); `addr2line -f -C -i -e <module> <offset>` on a
//       build with debug info names them) and exits.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "bench_assets.h"
#include "bench_timing.h"
#include "content/game_scene/game_scene.h"
#include "dev/autoplay_bot.h"
#include "effects/cloud_mover.h"
#include "effects/fairy.h"
#include "effects/lerp_mover.h"
#include "effects/light_effect.h"
#include "effects/project_rotator.h"
#include "effects/romb_rotator.h"
#include "effects/water_area.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "game/level_settings.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/render/particle_emitter.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "track/bad_cloud.h"
#include "track/collectible.h"
#include "ui/bad_collect_effect.h"
#include "ui/collect_effect.h"

// ---- counting allocator ----
namespace alloc_count {

std::atomic<uint64_t> news{0}, newBytes{0}, deletes{0}, mallocs{0};
// Set around the benchmark's own bookkeeping inside a frame (the recording
// of the bot's events) so that it is not counted as the game's.
thread_local bool paused = false;

// Call stacks of counted allocations while tracing; fixed storage, as the
// tracer may not allocate itself.
constexpr int kDepth = 24;
constexpr size_t kMaxTraces = 20000;
struct Trace {
  void* frames[kDepth];
  int depth;
  size_t bytes;
};
std::atomic<bool> tracing{false};
Trace* traces = nullptr;
std::atomic<size_t> traceCount{0};
thread_local bool inTrace = false;

inline void CountNew(size_t bytes) {
  if (paused) return;
  news.fetch_add(1, std::memory_order_relaxed);
  newBytes.fetch_add(bytes, std::memory_order_relaxed);
  if (tracing.load(std::memory_order_relaxed) && !inTrace) {
    inTrace = true;
    const size_t i = traceCount.fetch_add(1, std::memory_order_relaxed);
    if (i < kMaxTraces) {
      traces[i].depth = backtrace(traces[i].frames, kDepth);
      traces[i].bytes = bytes;
    }
    inTrace = false;
  }
}

void* New(size_t bytes) {
  CountNew(bytes);
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}

void* NewAligned(size_t bytes, std::align_val_t align) {
  CountNew(bytes);
  const size_t a = std::max(static_cast<size_t>(align), sizeof(void*));
  void* p = nullptr;
  if (posix_memalign(&p, a, bytes ? bytes : 1) == 0) return p;
  throw std::bad_alloc();
}

void Delete(void* p) {
  if (!p) return;
  if (!paused) deletes.fetch_add(1, std::memory_order_relaxed);
  std::free(p);
}

struct Counts {
  uint64_t news = 0, bytes = 0, mallocs = 0;
};
inline Counts Now() {
  return {news.load(std::memory_order_relaxed), newBytes.load(std::memory_order_relaxed),
          mallocs.load(std::memory_order_relaxed)};
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCountsMalloc = false;  // the sanitizer owns malloc
#else
constexpr bool kCountsMalloc = true;
#endif

}  // namespace alloc_count

void* operator new(size_t n) { return alloc_count::New(n); }
void* operator new[](size_t n) { return alloc_count::New(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  try {
    return alloc_count::New(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  try {
    return alloc_count::New(n);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(size_t n, std::align_val_t a) { return alloc_count::NewAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return alloc_count::NewAligned(n, a); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return alloc_count::NewAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  try {
    return alloc_count::NewAligned(n, a);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p) noexcept { alloc_count::Delete(p); }
void operator delete(void* p, size_t) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p, size_t) noexcept { alloc_count::Delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { alloc_count::Delete(p); }
void operator delete(void* p, std::align_val_t) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p, std::align_val_t) noexcept { alloc_count::Delete(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { alloc_count::Delete(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { alloc_count::Delete(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { alloc_count::Delete(p); }

#if !defined(__SANITIZE_ADDRESS__)
// The C library's allocator under its own names; ours count and forward, so
// its free, posix_memalign and the rest stay as they are.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* malloc(size_t n) {
  if (!alloc_count::paused) alloc_count::mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t size) {
  if (!alloc_count::paused) alloc_count::mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n) {
  if (!alloc_count::paused) alloc_count::mallocs.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, n);
}
}
#endif

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint64_t kSeed = 1;
constexpr int kMenuFrames = 30;             // before the bot may tap start
constexpr int kWarmUpFrames = 120;          // 2 s into the run before the steady window
constexpr int kAfterRunFrames = 180;        // kept after the run ends
constexpr double kMaxRunSeconds = 300;      // a level that never ends is an error

using bench::Clock;
using PlayerStatus = game::PlayerController::PlayerStatus;

using bench::Median;

// The real boot scene on the headless backend, the store naming the level.
struct Game {
  std::unique_ptr<platform::Engine> engine;

  explicit Game(int levelIndex) {
    engine = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>(kFrameSeconds));
    engine->SetStore(std::make_unique<platform::MemoryStore>());
    engine->GetScene().SetSeed(kSeed);
    engine->Store().SetInt(game::LevelManagement::PREFS_KEY_LAST_PLAYED_INDEX, levelIndex);
    content::GameSceneOptions options;
    options.assetsDir = bench::AssetsDir();
    content::BuildGameScene(*engine, options);
  }
  ~Game() {
    engine->beforeFrame = nullptr;
    engine.reset();
  }
  platform::Scene& Scene() { return engine->GetScene(); }
  game::GameManager* Manager() { return game::GameManager::Current(); }
  game::PlayerController* Her() { return Manager() ? Manager()->PlayerController() : nullptr; }
  platform::SceneNode* Find(std::string_view name) {
    return Scene().Roots().empty() ? nullptr : Scene().Roots()[0]->FindDeep(name);
  }
};

// ---- census of the shipped levels ----
struct LevelCensus {
  int index = 0;
  std::string name;
  int items = 0, clouds = 0, motions = 0, emitters = 0, nodes = 0;
  int Busy() const { return items + clouds + motions; }
};

int CountNodes(const platform::SceneNode& n) {
  int count = 1;
  for (const platform::SceneNode* c : n.Children()) count += CountNodes(*c);
  return count;
}

template <class T>
int CountIn(const platform::SceneNode& n) {
  std::vector<T*> found;
  n.GetComponentsInChildren(found, true);
  return static_cast<int>(found.size());
}

std::vector<LevelCensus> Census() {
  std::vector<LevelCensus> out;
  for (int index = 0;; ++index) {
    Game g(index);
    g.engine->Step();
    game::LevelManagement* levels = g.Scene().FindComponent<game::LevelManagement>(true);
    if (!levels || levels->CurrentLevelIndex != index || !g.Manager() || !g.Manager()->CurrentLevelSettings()) break;
    const platform::SceneNode& level = g.Manager()->CurrentLevelSettings()->Node();
    LevelCensus c;
    c.index = index;
    c.name = level.Name();
    c.items = CountIn<game::Collectible>(level);
    c.clouds = CountIn<game::BadCloud>(level);
    c.motions = CountIn<game::RombRotator>(level) + CountIn<game::ProjectRotator>(level) +
                CountIn<game::CloudMover>(level) + CountIn<game::LerpMover>(level) +
                CountIn<game::LightEffect>(level) + CountIn<game::WaterArea>(level);
    c.emitters = CountIn<platform::ParticleEmitter>(level);
    c.nodes = CountNodes(level);
    out.push_back(c);
    if (index > 100) break;
  }
  return out;
}

// ---- what each frame looked like ----
struct Marker {
  PlayerStatus status = PlayerStatus::WaitForStart;
  game::PlayerController::TransformationStatus transformation{};
  int stage = 0;
  double trackPc = 0;
  float shift = 0;
  float progress = 0;
  int coins = 0;
  bool goodPopup = false, badPopup = false, fairy = false;
  size_t particles = 0;
};

// Fixed lookups of the scene's parts a marker reads; found once per game.
struct Watch {
  game::PlayerController* her = nullptr;
  game::CollectEffect* good = nullptr;
  game::BadCollectEffect* bad = nullptr;
  game::Fairy* fairy = nullptr;
  std::vector<platform::ParticleEmitter*> emitters;

  void Find(Game& g) {
    her = g.Her();
    if (auto* n = g.Find(content::game_scene::GOOD_POPUP)) good = n->GetComponent<game::CollectEffect>();
    if (auto* n = g.Find(content::game_scene::BAD_POPUP)) bad = n->GetComponent<game::BadCollectEffect>();
    fairy = g.Scene().FindComponent<game::Fairy>(true);
    g.Scene().FindComponents(emitters, true);
  }
  Marker Read() const {
    Marker m;
    if (!her) return m;
    m.status = her->Status();
    m.transformation = her->CurrentTransformationStatus();
    m.stage = static_cast<int>(her->Stage());
    m.trackPc = her->CurrentTrackPc();
    m.shift = her->ShiftUnits();
    m.progress = her->ProgressValue();
    m.coins = her->CollectedCoins();
    m.goodPopup = good && good->PopupActive();
    m.badPopup = bad && bad->PopupActive();
    m.fairy = fairy && fairy->Active();
    for (const auto* e : emitters) m.particles += e->ParticleCount();
    return m;
  }
};

bool Running(PlayerStatus s) { return s == PlayerStatus::Run || s == PlayerStatus::HitStop; }

// ---- the bot's run ----
struct Window {
  const char* name = "";
  size_t begin = 0, end = 0;  // frame indices (0 = the first frame stepped)
};

struct Recording {
  int level = 0;
  std::vector<platform::PointerEvent> events;  // all frames, in order
  std::vector<size_t> frameStart;              // frame i's events: [frameStart[i], frameStart[i + 1])
  std::vector<Marker> markers;                 // after each frame
  size_t runStart = 0, runEnd = 0;             // frames in which she started running, stopped
  std::vector<Window> windows;
  std::string error;
  size_t Frames() const { return markers.size(); }
};

Recording gRecording;

bool Record(int level, Recording& rec) {
  rec = Recording{};
  rec.level = level;
  Game g(level);
  auto* bot = g.Scene().CreateNode("Autoplay")->AddComponent<game::AutoplayBot>();
  bot->skill = game::BotSkill::Good;
  bot->seed = kSeed;
  g.engine->beforeFrame = [&](platform::Input& input, float&) {
    bot->FeedInput(input);
    alloc_count::paused = true;
    rec.frameStart.push_back(rec.events.size());
    rec.events.insert(rec.events.end(), input.PointerEvents().begin(), input.PointerEvents().end());
    alloc_count::paused = false;
  };
  Watch watch;
  bool started = false;
  const size_t maxFrames = static_cast<size_t>(kMaxRunSeconds / kFrameSeconds);
  for (size_t frame = 0; frame < maxFrames; ++frame) {
    if (!g.engine->Step()) break;
    if (!watch.her) watch.Find(g);
    const Marker m = watch.Read();
    rec.markers.push_back(m);
    if (!started && m.status == PlayerStatus::Run) {
      started = true;
      rec.runStart = frame;
    } else if (started && !rec.runEnd && !Running(m.status)) {
      rec.runEnd = frame;
    }
    if (rec.runEnd && frame >= rec.runEnd + kAfterRunFrames) break;
  }
  g.engine->beforeFrame = nullptr;
  rec.frameStart.push_back(rec.events.size());
  if (!started) rec.error = "the bot never started the run";
  else if (!rec.runEnd) rec.error = "the run did not end";
  else if (rec.runEnd < rec.runStart + kWarmUpFrames + 60) rec.error = "the run ended within its first seconds";
  if (!rec.error.empty()) return false;

  const size_t steadyBegin = rec.runStart + kWarmUpFrames;
  rec.windows.push_back({"WarmUp", 0, steadyBegin});
  rec.windows.push_back({"Steady", steadyBegin, rec.runEnd});
  using TS = game::PlayerController::TransformationStatus;
  for (size_t i = steadyBegin; i < rec.runEnd; ++i) {
    if (rec.markers[i].transformation == TS::NoTransformation || rec.markers[i - 1].transformation != TS::NoTransformation)
      continue;
    size_t end = i;
    while (end < rec.runEnd && rec.markers[end].transformation != TS::NoTransformation) ++end;
    rec.windows.push_back({"Transformation", i, std::min(end + 30, rec.runEnd)});  // and half a second of the new look
    break;
  }
  for (size_t i = steadyBegin; i < rec.runEnd; ++i) {
    if (!rec.markers[i].goodPopup || rec.markers[i - 1].goodPopup) continue;
    size_t end = i;
    while (end < rec.Frames() && rec.markers[end].goodPopup) ++end;
    rec.windows.push_back({"Popup", i, std::min(end + 1, rec.Frames())});
    break;
  }
  return true;
}

const Window* FindWindow(const std::string& name) {
  for (const Window& w : gRecording.windows)
    if (name == w.name) return &w;
  return nullptr;
}

// ---- playing the recording back ----
struct Replay {
  Game game;
  Watch watch;
  size_t frame = 0;  // frames stepped so far
  std::string error;

  explicit Replay(const Recording& rec) : game(rec.level) {
    game.engine->beforeFrame = [this, &rec](platform::Input& input, float&) {
      if (frame + 1 >= rec.frameStart.size()) return;
      for (size_t e = rec.frameStart[frame]; e < rec.frameStart[frame + 1]; ++e) {
        const platform::PointerEvent& ev = rec.events[e];
        if (ev.kind == platform::PointerEvent::Kind::Down) input.PushPointerDown(ev.position);
        if (ev.kind == platform::PointerEvent::Kind::Move) input.PushPointerMove(ev.position);
        if (ev.kind == platform::PointerEvent::Kind::Up) input.PushPointerUp(ev.position);
      }
    };
  }

  // One frame; false (with `error`) once she is not where she was in the
  // bot's run.
  bool Step(const Recording& rec) {
    game.engine->Step();
    if (!watch.her) watch.Find(game);
    const Marker m = watch.Read();
    const Marker& want = rec.markers[frame];
    ++frame;
    if (m.status != want.status || m.trackPc != want.trackPc || m.shift != want.shift || m.progress != want.progress) {
      error = "the replay left the bot's run at frame " + std::to_string(frame);
      return false;
    }
    return true;
  }
};

// What a window's frames did, from the markers of the bot's run.
void ReportActivity(benchmark::State& state, const Recording& rec, const Window& w) {
  int collects = 0, transformations = 0, popupFrames = 0, fairyFrames = 0, cloudHits = 0;
  size_t particlesMax = 0;
  using TS = game::PlayerController::TransformationStatus;
  for (size_t i = std::max<size_t>(w.begin, 1); i < w.end; ++i) {
    const Marker& m = rec.markers[i];
    const Marker& before = rec.markers[i - 1];
    if (m.progress != before.progress || m.coins != before.coins) ++collects;
    if (m.progress < before.progress) ++cloudHits;  // bad items and clouds
    if (m.transformation != TS::NoTransformation && before.transformation == TS::NoTransformation) ++transformations;
    if (m.goodPopup || m.badPopup) ++popupFrames;
    if (m.fairy) ++fairyFrames;
    particlesMax = std::max(particlesMax, m.particles);
  }
  state.counters["collects"] = collects;
  state.counters["bad_hits"] = cloudHits;
  state.counters["transformations"] = transformations;
  state.counters["popup_frames"] = popupFrames;
  state.counters["fairy_frames"] = fairyFrames;
  state.counters["particles_max"] = static_cast<double>(particlesMax);
}

struct FrameCounts {
  std::vector<double> us;
  uint64_t news = 0, bytes = 0, mallocs = 0;
  int framesWithAllocs = 0;

  void Add(const alloc_count::Counts& a, const alloc_count::Counts& b, double micros) {
    us.push_back(micros);
    news += b.news - a.news;
    bytes += b.bytes - a.bytes;
    mallocs += b.mallocs - a.mallocs;
    if (b.news != a.news || b.mallocs != a.mallocs) ++framesWithAllocs;
  }
  void Report(benchmark::State& state) const {
    const double n = std::max<double>(1, static_cast<double>(us.size()));
    state.counters["median_us"] = Median(us);
    state.counters["frames"] = static_cast<double>(us.size());
    state.counters["allocs_per_frame"] = static_cast<double>(news) / n;
    state.counters["bytes_per_frame"] = static_cast<double>(bytes) / n;
    state.counters["mallocs_per_frame"] = alloc_count::kCountsMalloc ? static_cast<double>(mallocs) / n : -1;
    state.counters["frames_with_allocs"] = framesWithAllocs;
  }
};

// perf's control fifo (RUNNER_PERF_CTL names it), so a profile holds the
// window's frames only:
//   mkfifo /tmp/ctl
//   RUNNER_PERF_CTL=/tmp/ctl perf record -D -1 --control fifo:/tmp/ctl build/release/bench/simulation_bench
//     --benchmark_filter=^Steady  (one command line)
void PerfControl(const char* command) {
  static FILE* fifo = [] {
    const char* path = std::getenv("RUNNER_PERF_CTL");
    return path && *path ? std::fopen(path, "w") : nullptr;
  }();
  if (!fifo) return;
  std::fputs(command, fifo);
  std::fflush(fifo);
}

void WindowBench(benchmark::State& state, std::string windowName) {
  const Window* w = FindWindow(windowName);
  if (!w) {
    state.SkipWithError(("no " + windowName + " window in the run").c_str());
    return;
  }
  Replay replay(gRecording);
  while (replay.frame < w->begin)
    if (!replay.Step(gRecording)) {
      state.SkipWithError(replay.error.c_str());
      return;
    }
  FrameCounts counts;
  counts.us.reserve(w->end - w->begin);
  PerfControl("enable\n");
  for (auto _ : state) {
    const auto a = alloc_count::Now();
    const auto t0 = Clock::now();
    replay.game.engine->Step();
    const auto t1 = Clock::now();
    const auto b = alloc_count::Now();
    counts.Add(a, b, std::chrono::duration<double, std::micro>(t1 - t0).count());
    // The check of the replay (a string only when it fails) is outside the counted span.
    if (!replay.watch.her) replay.watch.Find(replay.game);
    const Marker m = replay.watch.Read();
    const Marker& want = gRecording.markers[replay.frame++];
    if (m.trackPc != want.trackPc || m.progress != want.progress) {
      state.SkipWithError(("the replay left the bot's run at frame " + std::to_string(replay.frame)).c_str());
      return;
    }
  }
  PerfControl("disable\n");
  counts.Report(state);
  ReportActivity(state, gRecording, *w);
}

// The steady window with the bot in the game, as the recording was made.
void BotSteadyBench(benchmark::State& state) {
  const Window* w = FindWindow("Steady");
  if (!w) {
    state.SkipWithError("no steady window in the run");
    return;
  }
  Game g(gRecording.level);
  auto* bot = g.Scene().CreateNode("Autoplay")->AddComponent<game::AutoplayBot>();
  bot->skill = game::BotSkill::Good;
  bot->seed = kSeed;
  g.engine->beforeFrame = [&](platform::Input& input, float&) { bot->FeedInput(input); };
  for (size_t f = 0; f < w->begin; ++f) g.engine->Step();
  FrameCounts counts;
  counts.us.reserve(w->end - w->begin);
  for (auto _ : state) {
    const auto a = alloc_count::Now();
    const auto t0 = Clock::now();
    g.engine->Step();
    const auto t1 = Clock::now();
    const auto b = alloc_count::Now();
    counts.Add(a, b, std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  counts.Report(state);
}

// ---- --trace-allocs WINDOW ----
int TraceAllocs(const std::string& windowName) {
  const Window* w = FindWindow(windowName);
  if (!w) {
    std::fprintf(stderr, "simulation_bench: no window \"%s\"\n", windowName.c_str());
    return 1;
  }
  alloc_count::traces = static_cast<alloc_count::Trace*>(std::calloc(alloc_count::kMaxTraces, sizeof(alloc_count::Trace)));
  void* warm[4];
  backtrace(warm, 4);  // the unwinder loads on its first use
  Replay replay(gRecording);
  while (replay.frame < w->begin) replay.Step(gRecording);
  alloc_count::tracing = true;
  while (replay.frame < w->end) replay.game.engine->Step(), ++replay.frame;
  alloc_count::tracing = false;
  const size_t n = std::min(alloc_count::traceCount.load(), alloc_count::kMaxTraces);
  std::printf("%zu allocations in %zu frames of %s\n", alloc_count::traceCount.load(), w->end - w->begin,
              windowName.c_str());
  // Identical stacks together, most frequent first.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  auto same = [](const alloc_count::Trace& a, const alloc_count::Trace& b) {
    return a.depth == b.depth && std::memcmp(a.frames, b.frames, sizeof(void*) * a.depth) == 0;
  };
  std::vector<std::pair<size_t, size_t>> groups;  // (count, first trace)
  std::vector<bool> done(n, false);
  for (size_t i = 0; i < n; ++i) {
    if (done[i]) continue;
    size_t count = 0;
    for (size_t j = i; j < n; ++j)
      if (!done[j] && same(alloc_count::traces[i], alloc_count::traces[j])) done[j] = true, ++count;
    groups.push_back({count, i});
  }
  std::sort(groups.begin(), groups.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (const auto& [count, i] : groups) {
    const alloc_count::Trace& t = alloc_count::traces[i];
    std::printf("\n== %zu x %zu bytes\n", count, t.bytes);
    char** names = backtrace_symbols(t.frames, t.depth);
    for (int f = 2; f < t.depth; ++f) std::printf("  %s\n", names ? names[f] : "?");
    std::free(names);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::Log::SetMinimumLevel(platform::LogLevel::Warning);
  int level = -1;
  std::string trace;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (hasValue && std::strcmp(argv[i], "--level") == 0) {
      level = std::atoi(argv[++i]);
    } else if (hasValue && std::strcmp(argv[i], "--trace-allocs") == 0) {
      trace = argv[++i];
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;

  const std::vector<LevelCensus> census = Census();
  if (census.empty()) {
    std::fprintf(stderr, "simulation_bench: no level could be built from %s\n", bench::AssetsDir().c_str());
    return 1;
  }
  const LevelCensus* busiest = &census[0];
  for (const LevelCensus& c : census) {
    std::printf("level %d %-20s items %3d  clouds %2d  moving decorations %2d  emitters %3d  nodes %4d\n", c.index,
                c.name.c_str(), c.items, c.clouds, c.motions, c.emitters, c.nodes);
    if (c.Busy() > busiest->Busy() || (c.Busy() == busiest->Busy() && c.nodes > busiest->nodes)) busiest = &c;
  }
  if (level < 0) level = busiest->index;
  if (!Record(level, gRecording)) {
    std::fprintf(stderr, "simulation_bench: level %d: %s\n", level, gRecording.error.c_str());
    return 1;
  }
  std::printf("playing level %d: run from frame %zu to %zu (%.1f s);", level, gRecording.runStart, gRecording.runEnd,
              (gRecording.runEnd - gRecording.runStart) * kFrameSeconds);
  for (const Window& w : gRecording.windows) std::printf(" %s [%zu, %zu)", w.name, w.begin, w.end);
  std::printf("\n");
  if (!trace.empty()) return TraceAllocs(trace);

  for (const Window& w : gRecording.windows) {
    benchmark::RegisterBenchmark(w.name, WindowBench, std::string(w.name))
        ->Iterations(static_cast<benchmark::IterationCount>(w.end - w.begin))
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
  }
  const Window* steady = FindWindow("Steady");
  benchmark::RegisterBenchmark("BotSteady", BotSteadyBench)
      ->Iterations(static_cast<benchmark::IterationCount>(steady->end - steady->begin))
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
