// The game's unattended and recorded runs: the autoplay bot, the one-line
// report at the end of each level, stopping after --levels, writing the
// input with --record and playing it back with --replay.
//
// The session hooks the engine's frame input (Engine::beforeFrame). Each
// frame, in this order: a replay pushes the recorded events and sets the
// recorded frame time, or else the bot pushes what it decided at the end of
// the last frame; then the recorder writes what the frame holds, whoever put
// it there (the platform, the bot or a replay).
//
// A replay reproduces a run when it starts where the run started: the same
// seed, screen size and stored progress (all three come from the file), the
// same level files, and the same helpers in the scene (the report is there
// in both; the bot's node is there in both, its component only when it
// plays).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/options.h"
#include "dev/input_recording.h"
#include "dev/level_run_report.h"
#include "platform/scene/ref.h"

namespace platform {
class Engine;
class KeyValueStore;
}  // namespace platform

namespace game {
class AutoplayBot;
}

namespace app {

// ---- stored progress ----
// The progress keys the store holds, in ProgressKeys() order.
std::vector<std::pair<std::string, int>> ProgressValues(const platform::KeyValueStore& store);
// "store: PassedLevelsCount 3, TotalCoinsCount 120" ("store: empty" when none).
std::string FormatProgressValues(const std::vector<std::pair<std::string, int>>& values);

class PlaySession {
 public:
  // Node that carries the bot (and nothing else when no bot plays).
  static constexpr const char* BOT_NODE = "Autoplay";
  static constexpr const char* REPORT_NODE = "RunReport";

  // What to run comes from the options (the bot and its skill, the level
  // limit, the record file); a replay's recording stands in for the bot.
  PlaySession(const Options& options, std::optional<game::InputRecording> replay);
  ~PlaySession();
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // Whether these options ask for anything of a session at all.
  static bool Wanted(const Options& options);

  // ---- set-up ----
  // Once the game scene is built: adds the report and the bot, hooks the
  // frame input and opens the record file. False, with `error` naming the
  // file, when it cannot be written.
  bool Attach(platform::Engine& engine, std::string& error);
  // Unhooks and closes the record file; false (with `error`) when writing it failed.
  bool Finish(std::string& error);

  // ---- results ----
  std::function<void(const game::LevelResult&)> onLevelEnd;
  const std::vector<game::LevelResult>& Results() const { return results_; }
  game::AutoplayBot* Bot() const;
  const game::InputRecorder& Recorder() const { return recorder_; }

 private:
  Options options_;
  std::optional<game::InputPlayer> player_;
  game::InputRecorder recorder_;
  platform::Engine* engine_ = nullptr;
  platform::Ref<game::AutoplayBot> bot_;
  std::vector<game::LevelResult> results_;
};

// ---- the command line's game ----
// The game with what the options ask for; with no display (and neither
// --autoplay nor --replay) the good bot plays every shipped level once,
// headless. The exit code.
int RunGameSession(const Options& options);

}  // namespace app
