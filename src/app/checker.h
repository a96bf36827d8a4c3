// The level checker: the designers' safety net for level files. It reads
// every level the list names, the way the game does (each problem a line
// "file: JSON path: problem"), then lets the autoplay bot play each playable
// level once with each skill, headless with a fixed frame time, and sums up
// every run: the outcome, when the finale (or the end of a track without
// one) was reached, the look and progress she ended with, the level's
// coins, the coach's multiplier, the doors and rooms she went through. Each
// run is a fresh engine with the real boot scene whose level list holds
// only the level under test, so runs never share progress or random draws.
//
// Output: a table on stdout (or the same as JSON), the problems on stderr,
// and with a chart folder one PNG per level of her progress total over the
// track for each skill, the look thresholds marked, drawn by the engine's
// UI renderer offscreen. Exit code 0 when every file is clean, 1 when any
// problem was found (or a chart could not be written), 2 for a bad command
// line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/checker_probe.h"
#include "app/checker_sight.h"
#include "content/level/level_data.h"
#include "dev/autoplay_bot.h"
#include "dev/level_run_report.h"

namespace app {

// ---- command line ----
struct CheckerOptions {
  bool json = false;
  bool help = false;
  bool showHidden = false;  // list where and by what she was hidden, after the table
  std::string chartDir;   // empty: no charts
  std::string levelsDir;  // empty: the shipped levels
  std::string assetsDir;  // tuning and the shipped levels; empty: content::FindAssetsDir()
  uint64_t seed = 1;
  int levelLimit = 0;     // play only the first N playable levels (0: all); all are validated
  int sightEveryNthFrame = 1;  // how thinly the line of sight to her is tested (1: every frame)
  // Played with each skill, in this order.
  std::vector<game::BotSkill> skills = {game::BotSkill::Good, game::BotSkill::Careless, game::BotSkill::Random};
};

struct CheckerParse {
  std::optional<CheckerOptions> options;
  std::string error;  // names the argument; set when options is empty
};

CheckerParse ParseCheckerOptions(const std::vector<std::string>& args);
std::string CheckerUsage();

// ---- results ----
// One level played once with one skill.
struct SkillRun {
  game::BotSkill skill = game::BotSkill::Good;
  bool ended = false;  // the attempt ended within the frame limit
  game::LevelResult result;
  double finaleSeconds = -1;   // -1: never reached
  float finaleTrackPc = 0;
  float finaleProgress = 0;    // 0..1 over the four looks
  game::OrlennaStage finaleStage = game::OrlennaStage::Dirty;  // her look at the finale
  bool trackEnd = false;       // a track without a finale, run to its end
  int multiplier = -1;         // -1: no coach finale; 0: the count never started
  std::vector<ChoiceTaken> doors;
  std::vector<ChoiceTaken> rooms;
  std::vector<ProgressSample> samples;
  SightCounts sight;  // frames on which the camera could not see her, by phase
  std::vector<std::string> logErrors;  // what the game logged as errors during the run
  double gameSeconds = 0;  // simulated, menu included
  double wallSeconds = 0;  // real time the run took
};

struct LevelCheck {
  std::string file;  // as shown in messages
  std::string name;
  content::FinaleKind finale = content::FinaleKind::None;
  float trackLengthM = 0;
  std::vector<SkillRun> runs;
  std::string chart;  // the PNG written, if any
};

struct CheckReport {
  std::vector<std::string> problems;  // each names file, JSON path and problem
  std::vector<LevelCheck> levels;     // the playable ones, in list order
  std::vector<float> levelUps;        // the tuning's look thresholds
  std::vector<std::string> stageLabels;
  double wallSeconds = 0;             // the whole check
};

// ---- checking ----
// Validates and plays; charts when options.chartDir is set. Never prints.
CheckReport CheckLevels(const CheckerOptions& options);
// One run of `level` (already validated) with `skill`: the real boot scene
// from `assetsDir` with this level as its only one.
SkillRun PlayLevel(const content::LevelData& level, game::BotSkill skill, const std::string& assetsDir,
                   uint64_t seed, int sightEveryNthFrame = 1);

// ---- output ----
// Her look and progress where the finale took over (what decided it), or at
// the end of the attempt when no finale was reached.
game::OrlennaStage DecidingStage(const SkillRun& run);
float DecidingProgress(const SkillRun& run);
// "won", "failed", "track end", "timed out", or "no end" (the frame limit came first).
std::string RunOutcomeText(const SkillRun& run);
// "run/room/finale" hidden frames, e.g. "0/0/12".
std::string HiddenText(const SightCounts& sight);
// One row per level and skill under a header.
std::string FormatCheckTable(const CheckReport& report);
// One line per frame on which she was hidden (the first few of each run).
std::string FormatHiddenFrames(const CheckReport& report);
// {"problems": [...], "levelUps": [...], "levels": [{"file", "name", "runs": [...]}], "seconds": ...}
std::string CheckReportJson(const CheckReport& report);
int CheckerExitCode(const CheckReport& report);

// The whole command: check, print, exit code.
int RunChecker(const CheckerOptions& options);

}  // namespace app
