/*
 * Plays the game from the command line with input from a person, a bot or a recording, and can
 * record that input. RunGameSession reads a recording first, because it sets the seed, screen size
 * and frame limit the engine opens with; then it picks the store, builds the scene and attaches a
 * PlaySession if one is wanted. Attach hooks beforeFrame, which feeds and records input ahead of
 * each frame; RunFrames drives the run, and Finish unhooks and closes the recording. An automatic
 * run that falls back for lack of a display leaves early and has CheckLevels play instead.
 */
#include "app/play_session.h"

#include <cstdio>
#include <memory>

#include "app/checker.h"
#include "app/runtime.h"
#include "content/game_scene/game_scene.h"
#include "content/game_scene/game_scene_head_start.h"
#include "content/level/level_watch.h"
#include "dev/autoplay_bot.h"
#include "game/level_management.h"
#include "platform/engine.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"

namespace app {
namespace {

game::BotSkill SkillOf(AutoplaySkill s) {
  switch (s) {
    case AutoplaySkill::Good: return game::BotSkill::Good;
    case AutoplaySkill::Careless: return game::BotSkill::Careless;
    case AutoplaySkill::Random: return game::BotSkill::Random;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compiler
  // warnings can point out a skill added later.
  return game::BotSkill::Good;
}

}  // namespace

// ---- stored progress ----

std::vector<std::pair<std::string, int>> ProgressValues(const platform::KeyValueStore& store) {
  // Keys with nothing stored are left out, so a missing value stays distinct from a stored 0.
  // Attach writes this list into a recording, and a replay puts it back.
  std::vector<std::pair<std::string, int>> values;
  for (std::string_view key : ProgressKeys())
    if (store.HasKey(key)) values.emplace_back(std::string(key), store.GetInt(key));
  return values;
}

std::string FormatProgressValues(const std::vector<std::pair<std::string, int>>& values) {
  std::string line = "store:";
  if (values.empty()) return line + " empty";
  // Values a=3 and b=40 give "store: a 3, b 40".
  for (size_t i = 0; i < values.size(); ++i)
    line += (i ? ", " : " ") + values[i].first + " " + std::to_string(values[i].second);
  return line;
}

// ---- session ----

PlaySession::PlaySession(const Options& options, std::optional<game::InputRecording> replay) : options_(options) {
  if (replay) player_.emplace(std::move(*replay));
}

PlaySession::~PlaySession() {
  // Covers the ways out on which nobody called Finish, such as a failed Attach: beforeFrame
  // captures this session and must not outlive it. The engine therefore has to live longer than
  // the session.
  std::string ignored;
  Finish(ignored);
}

bool PlaySession::Wanted(const Options& o) {
  // A bare --levels needs a session too, since Attach is what hands the limit to the level report.
  return o.autoplay || !o.replay.empty() || !o.record.empty() || o.levels > 0;
}

game::AutoplayBot* PlaySession::Bot() const { return bot_.Get(); }

bool PlaySession::Attach(platform::Engine& engine, std::string& error) {
  engine_ = &engine;
  platform::Scene& scene = engine.GetScene();

  auto* report = scene.CreateNode(REPORT_NODE)->AddComponent<game::LevelRunReport>();
  report->levelLimit = options_.levels;
  report->onLevelEnd = [this](const game::LevelResult& r) {
    results_.push_back(r);
    if (onLevelEnd) onLevelEnd(r);
  };
  platform::SceneNode* botNode = scene.CreateNode(BOT_NODE);
  // A replay shuts the bot out, so the recorded events are not mixed with a second player's.
  if (options_.autoplay && !player_) {
    auto* bot = botNode->AddComponent<game::AutoplayBot>();
    bot->skill = SkillOf(options_.autoplaySkill);
    bot->seed = options_.seed;
    bot->buttons = {std::string(content::game_scene::START_BUTTON), std::string(content::game_scene::NEXT_BUTTON),
                    std::string(content::game_scene::RESTART_BUTTON)};
    bot_ = bot;
  }

  if (!options_.record.empty()) {
    // Stores the progress as it is before the first frame, so Attach must come after the store has
    // been chosen and filled.
    if (!recorder_.Open(options_.record, options_.seed, ProgressValues(engine.Store()), error)) {
      error = "--record: " + error;
      return false;
    }
  }

  engine.beforeFrame = [this](platform::Input& input, float& seconds) {
    // The hook runs ahead of the frame it serves: with 119 frames counted, the coming one is
    // number 120.
    const uint64_t frame = engine_->GetScene().GetTime().frameCount + 1;
    if (player_) {
      player_->Feed(frame, input, seconds);
    } else if (game::AutoplayBot* bot = bot_.Get()) {
      bot->FeedInput(input);
    }
    // Comes after feeding, so that a bot's input is in the recording as well.
    recorder_.RecordFrame(frame, seconds, input);
  };
  return true;
}

bool PlaySession::Finish(std::string& error) {
  // Clearing engine_ along with the hook lets the destructor call this again after an explicit
  // call without touching the engine.
  if (engine_) engine_->beforeFrame = nullptr;
  engine_ = nullptr;
  if (!recorder_.IsOpen()) return true;
  if (!recorder_.Close()) {
    error = "--record: " + options_.record + ": writing failed";
    return false;
  }
  return true;
}

// ---- the command line's game ----

int RunGameSession(const Options& options) {
  Options o = options;
  std::optional<game::InputRecording> replay;
  if (!o.replay.empty()) {
    game::RecordingReadResult read = game::ReadInputRecording(o.replay);
    if (!read.recording) {
      std::fprintf(stderr, "runner: --replay: %s\n", read.error.c_str());
      return 1;
    }
    // A lastFrame of 0 would become o.frames = 0 below, which means no limit.
    if (read.recording->lastFrame == 0) {
      std::fprintf(stderr, "runner: --replay: %s: holds no frames to play\n", o.replay.c_str());
      return 1;
    }
    replay = std::move(read.recording);
    o.seed = replay->seed;
    o.width = replay->screens.front().width;
    o.height = replay->screens.front().height;
    // The shorter limit wins: for a recording of 500 frames, --frames 100 stops at 100, while 900
    // or no limit gives 500.
    if (o.frames == 0 || o.frames > static_cast<int64_t>(replay->lastFrame))
      o.frames = static_cast<int64_t>(replay->lastFrame);
    std::printf("replay: %s, %llu frames%s\n", o.replay.c_str(), static_cast<unsigned long long>(replay->lastFrame),
                replay->complete ? "" : " (no end line: the recorded run stopped early)");
    std::fflush(stdout);
  }

  // Without a screen nobody could press START: the bot plays instead.
  const bool botIfHeadless = !o.autoplay && !replay && o.mode == RunMode::Auto;
  o.autoplayWithoutDisplay = botIfHeadless;
  std::string error;
  // Declared ahead of setup, so it is destroyed after the engine; the scene options below point to
  // it.
  content::GameSceneHeadStart headStart;  // while the window and context open
  EngineSetup setup = OpenEngine(o, error);
  if (!setup.engine) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return 1;
  }
  o.autoplayWithoutDisplay = false;
  if (botIfHeadless && setup.fellBack) {
    // Nobody can watch: the good bot plays each level headless the way the
    // level checker does and its table says how each went. A level file
    // that cannot be read is reported and the others are played.
    setup.engine.reset();
    CheckerOptions check;
    check.skills = {game::BotSkill::Good};
    check.seed = o.seed;
    check.levelLimit = o.levels;
    CheckReport report = CheckLevels(check);
    for (const std::string& m : report.problems) std::fprintf(stderr, "%s\n", m.c_str());
    std::fputs(FormatCheckTable(report).c_str(), stdout);
    std::fflush(stdout);
    // Unreadable levels alone do not fail the run; only a report with no level in it does.
    return report.levels.empty() ? 1 : 0;
  }
  platform::Engine& engine = *setup.engine;

  // A bot's or a replay's progress is not the player's: unless a folder was
  // named for it, it lives in memory. A replay starts from the recorded values.
  if (replay || (o.autoplay && o.dataDir.empty())) engine.SetStore(std::make_unique<platform::MemoryStore>());
  // Has to follow the SetStore above, or the recorded values would land in the player's own store,
  // and precede BuildGameScene, so that the scene starts from them.
  if (replay)
    for (const auto& [key, value] : replay->store) engine.Store().SetInt(key, value);

  content::GameSceneOptions sceneOptions;
  sceneOptions.cacheFolder = CacheFolderFor(o);
  sceneOptions.headStart = &headStart;
  content::BuildGameScene(engine, sceneOptions);
  if (o.watch) {
    const std::string levelsDir = content::FindAssetsDir() + "/levels";
    content::WatchLevels(engine, levelsDir, levelsDir);
  }

  // Asks setup.mode, the mode really opened, not the one requested. The limit must be set before
  // the session is made, because Attach reads it from the options given there.
  if (o.autoplay && setup.mode == RunMode::Headless && o.levels == 0) {
    // Unattended and unseen: every shipped level once, then stop.
    if (auto* levels = engine.GetScene().FindComponent<game::LevelManagement>(true))
      o.levels = static_cast<int>(levels->Levels.size());
  }

  if (!PlaySession::Wanted(o)) return RunFrames(setup, o);

  PlaySession session(o, std::move(replay));
  session.onLevelEnd = [](const game::LevelResult& r) {
    std::printf("%s\n", game::FormatLevelResult(r).c_str());
    std::fflush(stdout);
  };
  if (!session.Attach(engine, error)) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    return 1;
  }
  int code = RunFrames(setup, o);
  // Tests o.replay because the recording itself was moved into the session.
  if (o.autoplay || !o.replay.empty()) {
    std::printf("%s\n", FormatProgressValues(ProgressValues(engine.Store())).c_str());
    std::fflush(stdout);
  }
  // Called openly because the destructor drops the error: a recording that could not be written
  // turns even a good run's exit code into 1.
  if (!session.Finish(error)) {
    std::fprintf(stderr, "runner: %s\n", error.c_str());
    code = 1;
  }
  return code;
}

}  // namespace app
