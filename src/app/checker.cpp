/*
 * Validates the level files, plays each playable level once per skill in its own headless engine,
 * and prints what happened. RunChecker drives it: CheckLevels loads tuning and catalogue, Play
 * fills one SkillRun per level and skill, and optional charts are drawn from those runs. The
 * findings gather in one CheckReport, which FormatCheckTable or CheckReportJson turns into text
 * and whose problems list alone sets the exit code. The log sink is shared by the whole program:
 * RunLog swaps it for a scope, so its instances must nest and runs must go one after another.
 */
#include "app/checker.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/checker_chart.h"
#include "app/play_session.h"
#include "content/data/json_reader.h"
#include "content/game_scene/game_scene.h"
#include "content/level/level_builder.h"
#include "content/level/level_geometry.h"
#include "content/tuning/tuning_reader.h"
#include "game/level_management.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/scene/scene.h"
#include "platform/store/key_value_store.h"
#include "platform/templates/templates.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float FRAME_SECONDS = 1.0f / 60.0f;
// An attempt the report has not ended by its own time limit (plus the menu
// and a finale's wait) is abandoned here.
constexpr double RUN_LIMIT_SECONDS = game::LevelRunReport::ATTEMPT_LIMIT_SECONDS + 60;

// A steady clock does not jump when the system time is set, so the difference cannot turn
// negative.
double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Bridges two enums that must stay in step: a skill added to BotSkill needs a case here, or it is
// played as Good.
AutoplaySkill OptionSkill(game::BotSkill s) {
  switch (s) {
    case game::BotSkill::Good: return AutoplaySkill::Good;
    case game::BotSkill::Careless: return AutoplaySkill::Careless;
    case game::BotSkill::Random: return AutoplaySkill::Random;
  }
  return AutoplaySkill::Good;
}

// Everything the game logs during a run stays out of the table; its errors
// are kept with the run.
class RunLog {
 public:
  // A null errors drops every record. Otherwise the vector must outlive this object, because the
  // sink keeps the pointer.
  explicit RunLog(std::vector<std::string>* errors) {
    previous_ = platform::Log::SetSink([errors](const platform::LogRecord& r) {
      if (errors && r.level == platform::LogLevel::Error) errors->push_back(r.tag + ": " + r.message);
    });
  }
  // Putting the old sink back, rather than clearing it, lets instances nest: a Play inside
  // CheckLevels returns to the quiet sink set there.
  ~RunLog() { platform::Log::SetSink(previous_); }
  // A copy would restore the old sink twice, the first time while the other object still relied on
  // its own.
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

 private:
  platform::Log::Sink previous_;
};

// Runs one attempt from boot to teardown and copies what the session and the probe saw into a
// SkillRun. The template registered below holds level by reference, so level must outlive the
// engine. A failed setup returns early with ended false and the reason in logErrors.
SkillRun Play(const content::LevelData& level, const std::shared_ptr<const content::LevelGeometry>& geometry,
              game::BotSkill skill, const std::string& assetsDir, uint64_t seed) {
  SkillRun run;
  run.skill = skill;
  const Clock::time_point start = Clock::now();
  // Installed before the engine exists, so errors from building the scene are kept too. Declared
  // after run, so it is gone before the vector it writes to.
  RunLog log(&run.logErrors);

  auto engine = std::make_unique<platform::Engine>(std::make_unique<platform::HeadlessBackend>(FRAME_SECONDS));
  // A fresh in-memory store for each run: no progress saved earlier is read, and none is left
  // behind.
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  platform::Scene& scene = engine->GetScene();
  // Seeded before the scene is built, so that draws made while building would come from the seed
  // too. The bot gets the same seed through its options below.
  scene.SetSeed(seed);
  content::GameSceneOptions sceneOptions;
  sceneOptions.assetsDir = assetsDir;
  content::BuildGameScene(*engine, sceneOptions);

  // The level under test is the only one in the list, under a key of its
  // own so a shipped level of the same name cannot stand in for it.
  const std::string key = "checker/" + level.file;
  engine->GetTemplates().Register(key, [&level, geometry](platform::Scene& s, platform::SceneNode* parent) {
    return content::BuildLevel(s, parent, level, geometry);
  });
  auto* levels = scene.FindComponent<game::LevelManagement>(true);
  if (!levels) {
    run.logErrors.push_back("checker: the boot scene has no level manager");
    return run;
  }
  // Replaces the whole list before the first frame is stepped, so the game has just this level to
  // start.
  levels->Levels = {{engine->GetTemplates().Load(key)}};

  Options o;
  o.mode = RunMode::Headless;
  o.autoplay = true;
  o.autoplaySkill = OptionSkill(skill);
  o.levels = 1;
  o.seed = seed;
  PlaySession session(o, std::nullopt);
  std::string error;
  if (!session.Attach(*engine, error)) {
    run.logErrors.push_back("checker: " + error);
    return run;
  }
  auto* probe = scene.CreateNode("LevelProbe")->AddComponent<LevelProbe>();

  // The 60 seconds on top of the attempt limit alone come to about 3600 frames of 1/60 s. The loop
  // stops earlier when Step returns false; whichever comes first, only a recorded result counts as
  // an end below.
  const auto frameLimit = static_cast<uint64_t>(RUN_LIMIT_SECONDS / FRAME_SECONDS);
  for (uint64_t frame = 0; frame < frameLimit && engine->Step(); ++frame) {
  }

  // Without a recorded result, run.result keeps its defaults apart from the level name, so readers
  // must check ended before using the outcome.
  run.ended = !session.Results().empty();
  if (run.ended) run.result = session.Results().front();
  run.result.levelName = level.name;
  run.finaleSeconds = probe->FinaleSeconds();
  run.finaleTrackPc = probe->FinaleTrackPc();
  run.finaleProgress = probe->FinaleProgress();
  run.finaleStage = probe->FinaleStage();
  // Either witness is enough: the probe seeing the end of the track, or the session's result
  // naming it as the outcome.
  run.trackEnd = probe->ReachedTrackEnd() || (run.ended && run.result.outcome == game::LevelOutcome::TrackEnd);
  run.multiplier = probe->HasCoach() ? probe->Multiplier() : -1;
  run.doors = probe->Doors();
  run.rooms = probe->Rooms();
  run.samples = probe->Samples();
  // The order matters from here: the scene's time is read and the session finished while the
  // engine lives. The engine is then destroyed with the log still in place, so errors from
  // teardown are kept and its cost counts in wallSeconds.
  run.gameSeconds = scene.GetTime().time;
  session.Finish(error);
  engine.reset();
  run.wallSeconds = SecondsSince(start);
  return run;
}

}  // namespace

namespace {
// finaleSeconds can also hold the moment a track without a finale ended, so trackEnd has to rule
// that case out.
bool ReachedFinale(const SkillRun& run) { return run.finaleSeconds >= 0 && !run.trackEnd; }
}  // namespace

game::OrlennaStage DecidingStage(const SkillRun& run) {
  return ReachedFinale(run) ? run.finaleStage : run.result.stage;
}
float DecidingProgress(const SkillRun& run) { return ReachedFinale(run) ? run.finaleProgress : run.result.progress; }

// ended is checked first because an unfinished run still carries a default outcome, which would
// otherwise be shown as real. The last return covers a value outside the enum.
std::string RunOutcomeText(const SkillRun& run) {
  if (!run.ended) return "no end";
  switch (run.result.outcome) {
    case game::LevelOutcome::Won: return "won";
    case game::LevelOutcome::Failed: return "failed";
    case game::LevelOutcome::TrackEnd: return "track end";
    case game::LevelOutcome::TimedOut: return "timed out";
  }
  return "?";
}

namespace {

// Seconds to the finale, or to the end of a track without one; the whole
// attempt when neither was reached.
double TimeToEnd(const SkillRun& run) { return run.finaleSeconds >= 0 ? run.finaleSeconds : run.result.seconds; }

// A good left door without a label followed by a bad right one gives "L+ R-"; a choice labelled
// Gym gives "Gym:L+". A dash alone means nothing was taken.
std::string Choices(const std::vector<ChoiceTaken>& taken) {
  if (taken.empty()) return "-";
  std::string s;
  for (const ChoiceTaken& c : taken) {
    if (!s.empty()) s += " ";
    if (!c.label.empty()) s += c.label + ":";
    s += c.left ? "L" : "R";
    s += c.good ? "+" : "-";
  }
  return s;
}

// Rounds rather than truncates: 0.237 gives 24, and a product that lands just below a whole number
// still gives that number.
int Percent(float fraction) { return static_cast<int>(std::lround(fraction * 100)); }

// To `per` parts of a unit (100: hundredths); dividing last keeps the
// nearest double, so the JSON shows 0.237, not 0.23700000000000002.
double Rounded(double v, double per) { return std::round(v * per) / per; }

// Holds the same choices as the table, spelled out for programs. When withLabel is false, as for
// doors, the entries have no label key at all.
nlohmann::json ChoicesJson(const std::vector<ChoiceTaken>& taken, bool withLabel) {
  nlohmann::json out = nlohmann::json::array();
  for (const ChoiceTaken& c : taken) {
    nlohmann::json j = {{"side", c.left ? "left" : "right"}, {"good", c.good}, {"seconds", Rounded(c.seconds, 100)}};
    if (withLabel) j["label"] = c.label;
    out.push_back(std::move(j));
  }
  return out;
}


}  // namespace

// ---- command line ----

std::string CheckerUsage() {
  return R"(usage: level_checker [options]
  Validates every level file the level list names and plays each playable
  level headless with the autoplay bot (good, careless and random).
  --json            print the report as JSON instead of a table
  --chart DIR       write a PNG chart per level into DIR (needs GL; SDL's
                    offscreen driver is used, no window opens)
  --levels-dir DIR  check the levels of DIR (DIR/levels.json) instead of the
                    shipped ones
  --assets-dir DIR  the game's assets (tuning, shipped levels) when they are
                    not found next to the program or the working folder
  --seed N          seed of the game's and the bot's random draws (default 1)
  --help            this text
Exit code: 0 when every file is clean, 1 when a problem was found, 2 for a
bad command line.
)";
}

// Reads left to right and gives up at the first bad argument. A repeated option keeps its last
// value, and --help does not stop the parse, so a bad option after it still fails.
CheckerParse ParseCheckerOptions(const std::vector<std::string>& args) {
  CheckerOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The reference a stays bound to the option itself, so the message names it even after value
    // has moved i on to the operand.
    auto fail = [&](const std::string& why) { return CheckerParse{std::nullopt, a + ": " + why}; };
    auto value = [&](std::string& out) {
      // An argument starting with two dashes counts as the next option, not as a value: "--chart
      // --json" fails instead of making a folder called --json. A single dash passes, so "-5"
      // reaches the seed parser.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) return false;
      out = args[++i];
      return !out.empty();
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--chart") {
      if (!value(v)) return fail("expected a folder for the charts");
      o.chartDir = v;
    } else if (a == "--levels-dir") {
      if (!value(v)) return fail("expected a folder holding levels.json");
      o.levelsDir = v;
    } else if (a == "--assets-dir") {
      if (!value(v)) return fail("expected the assets folder");
      o.assetsDir = v;
    } else if (a == "--seed") {
      const char* first = nullptr;
      if (value(v)) first = v.data();
      uint64_t seed = 0;
      if (!first) return fail("expected a non-negative integer");
      auto [ptr, ec] = std::from_chars(first, first + v.size(), seed);
      // Both checks are needed: from_chars stops at the first non-digit without an error, so "12x"
      // yields 12 with ptr short of the end, while "-5" and numbers beyond 64 bits set ec.
      if (ec != std::errc() || ptr != first + v.size()) return fail("expected a non-negative integer");
      o.seed = seed;
    } else {
      return fail("unknown option (try --help)");
    }
  }
  return {o, ""};
}

// ---- checking ----

namespace {

// What no bot managed: a level whose runs never end cannot be finished, and
// one with a finale that no bot wins cannot be won as it stands. Empty when
// some run finished (and, with a finale, won).
std::string UnplayableVerdict(const LevelCheck& level) {
  // With no skills to play there is nothing to judge, and an unplayed level must not be called
  // unplayable.
  if (level.runs.empty()) return "";
  bool finished = false, won = false;
  for (const SkillRun& run : level.runs) {
    // A failed attempt still counts as finished; a timed-out one does not. With a coach finale and
    // the outcomes failed, timed out and failed, finished is true and won is false, so the level
    // is reported as one that cannot be won.
    finished = finished || (run.ended && run.result.outcome != game::LevelOutcome::TimedOut);
    won = won || (run.ended && run.result.outcome == game::LevelOutcome::Won);
  }
  if (!finished) return "cannot be finished: no bot's run came to an end (" + RunOutcomeText(level.runs.front()) + ")";
  if (level.finale != content::FinaleKind::None && !won) return "cannot be won: no bot won its finale";
  return "";
}

}  // namespace

SkillRun PlayLevel(const content::LevelData& level, game::BotSkill skill, const std::string& assetsDir, uint64_t seed) {
  return Play(level, content::MakeLevelGeometry(level), skill, assetsDir, seed);
}

// Gathers problems instead of stopping at them: tuning errors come first, then level errors, then
// the verdicts from play, then chart failures.
CheckReport CheckLevels(const CheckerOptions& options) {
  const Clock::time_point start = Clock::now();
  CheckReport report;
  const std::string assets = options.assetsDir.empty() ? content::FindAssetsDir() : options.assetsDir;
  const std::string levelsDir = options.levelsDir.empty() ? assets + "/levels" : options.levelsDir;
  const std::string& shownDir = levelsDir;  // messages name the folder that was read

  {
    RunLog quiet(nullptr);  // the catalogue logs what it reports; the report says it once
    content::DataErrors tuningErrors;
    auto tuning = content::LoadDataGameMain(assets + "/tuning/game.json", assets + "/tuning/game.json", tuningErrors);
    report.levelUps = tuning->LevelUps();
    report.stageLabels = tuning->StatusLabels();
    for (auto& m : tuningErrors.messages) report.problems.push_back(std::move(m));

    platform::Templates scratch;
    content::DataErrors levelErrors;
    content::LevelCatalogue catalogue = content::LoadLevelCatalogue(levelsDir, shownDir, scratch, levelErrors);
    for (auto& m : levelErrors.messages) report.problems.push_back(std::move(m));
    for (content::LevelData& level : catalogue.levels) {
      LevelCheck check;
      check.file = level.file;
      check.name = level.name;
      check.trackLengthM = level.trackLengthM;
      check.finale = level.finale.kind;
      report.levels.push_back(std::move(check));
    }

    // Played in list order; the geometry is worked out once per level.
    if (options.levelLimit > 0 && report.levels.size() > static_cast<size_t>(options.levelLimit))
      report.levels.resize(static_cast<size_t>(options.levelLimit));
    // report.levels was filled in catalogue order and is cut only at its tail, so index i names
    // the same level in both lists. levelLimit shortens the play alone; the catalogue has already
    // been loaded and its errors collected.
    for (size_t i = 0; i < report.levels.size(); ++i) {
      const content::LevelData& level = catalogue.levels[i];
      auto geometry = content::MakeLevelGeometry(level);
      for (game::BotSkill skill : options.skills)
        report.levels[i].runs.push_back(Play(level, geometry, skill, assets, options.seed));
      if (std::string verdict = UnplayableVerdict(report.levels[i]); !verdict.empty())
        report.problems.push_back(level.file + ": " + verdict);
    }
  }

  // Runs after the quiet scope has closed, so anything logged while drawing goes to the sink that
  // was there before.
  if (!options.chartDir.empty() && !report.levels.empty()) {
    std::error_code ec;
    fs::create_directories(options.chartDir, ec);
    std::string error;
    std::unique_ptr<ChartRenderer> charts = ec ? nullptr : ChartRenderer::Open(error);
    // Open is skipped when the folder could not be made, so the message has to be filled in here.
    // Either failure is reported once, not once per level.
    if (ec) error = options.chartDir + ": the folder cannot be made (" + ec.message() + ")";
    if (!charts) {
      report.problems.push_back("--chart: " + error);
    } else {
      for (LevelCheck& level : report.levels) {
        // The chart is named after the level file, never a path from it.
        const std::string path = (fs::path(options.chartDir) / (fs::path(level.file).stem().string() + ".png")).string();
        // A failed drawing costs only that level its chart: level.chart stays empty,
        // CheckReportJson leaves the key out, and the loop goes on.
        if (charts->Draw(level, report.levelUps, report.stageLabels, path, error))
          level.chart = path;
        else
          report.problems.push_back("--chart: " + error);
      }
    }
  }
  report.wallSeconds = SecondsSince(start);
  return report;
}

// ---- output ----

std::string FormatCheckTable(const CheckReport& report) {
  std::string out;
  char line[512];
  // The header and the rows below share their column widths and must be changed together: a row's
  // "%6.1f s" and "%7d%%" each fill the 8 columns given to time and progress.
  std::snprintf(line, sizeof line, "%-20s %-6s %-9s %-10s %8s  %-9s %8s %6s %5s  %-16s %s\n", "level", "finale",
                "skill", "outcome", "time", "stage", "progress", "coins", "mult", "doors", "rooms");
  out += line;
  for (const LevelCheck& level : report.levels) {
    const char* finale = level.finale == content::FinaleKind::SecurityPost ? "post"
                         : level.finale == content::FinaleKind::Coach      ? "coach"
                                                                           : "-";
    for (const SkillRun& run : level.runs) {
      const game::OrlennaStage stage = DecidingStage(run);
      const float progress = DecidingProgress(run);
      std::string mult = "-";
      // A count of 0 shows as x0, while the dash is kept for a run without a coach.
      if (run.multiplier >= 0) mult = std::string("x").append(std::to_string(run.multiplier));
      std::snprintf(line, sizeof line, "%-20.20s %-6s %-9s %-10s %6.1f s  %-9s %7d%% %6d %5s  %-16s %s\n",
                    level.name.c_str(), finale, std::string(game::BotSkillName(run.skill)).c_str(),
                    RunOutcomeText(run).c_str(), TimeToEnd(run),
                    std::string(game::StageName(stage)).c_str(), Percent(progress),
                    run.result.coins, mult.c_str(), Choices(run.doors).c_str(), Choices(run.rooms).c_str());
      out += line;
    }
  }
  int runs = 0;
  double game = 0;
  for (const LevelCheck& level : report.levels)
    for (const SkillRun& run : level.runs) {
      ++runs;
      // Adds up simulated time, so the closing line can set it against the real time of the whole
      // check.
      game += run.gameSeconds;
    }
  std::snprintf(line, sizeof line, "%zu levels, %d runs, %zu problems; %.1f s of play checked in %.2f s\n",
                report.levels.size(), runs, report.problems.size(), game, report.wallSeconds);
  out += line;
  return out;
}

std::string CheckReportJson(const CheckReport& report) {
  nlohmann::json levels = nlohmann::json::array();
  for (const LevelCheck& level : report.levels) {
    nlohmann::json runs = nlohmann::json::array();
    for (const SkillRun& run : level.runs) {
      nlohmann::json j;
      j["skill"] = std::string(game::BotSkillName(run.skill));
      j["ended"] = run.ended;
      j["outcome"] = RunOutcomeText(run);
      j["seconds"] = Rounded(run.result.seconds, 100);
      // trackEnd is asked first for the same reason as in ReachedFinale: finaleSeconds may be set
      // in that case as well.
      j["end"] = run.trackEnd ? "track end" : run.finaleSeconds >= 0 ? "finale" : "none";
      j["secondsToEnd"] = Rounded(TimeToEnd(run), 100);
      j["stage"] = std::string(game::StageName(run.result.stage));
      j["progress"] = Rounded(run.result.progress, 1000);
      // Null rather than 0 when finaleSeconds was never set, so a reader can tell a missing value
      // from an end at zero progress. The plain stage and progress above come from the attempt's
      // result.
      j["progressAtEnd"] = run.finaleSeconds >= 0 ? nlohmann::json(Rounded(run.finaleProgress, 1000)) : nlohmann::json();
      j["stageAtEnd"] = run.finaleSeconds >= 0 ? nlohmann::json(std::string(game::StageName(run.finaleStage)))
                                               : nlohmann::json();
      j["coins"] = run.result.coins;
      j["multiplier"] = run.multiplier < 0 ? nlohmann::json() : nlohmann::json(run.multiplier);
      j["doors"] = ChoicesJson(run.doors, false);
      j["rooms"] = ChoicesJson(run.rooms, true);
      // Errors logged during play are listed with their run but not added to problems, so they
      // leave the exit code as it is.
      j["errors"] = run.logErrors;
      j["wallSeconds"] = Rounded(run.wallSeconds, 1000);
      runs.push_back(std::move(j));
    }
    nlohmann::json l = {{"file", level.file},
                        {"name", level.name},
                        {"finale", std::string(content::FinaleKindName(level.finale))},
                        {"trackLength", Rounded(level.trackLengthM, 10)},
                        {"runs", std::move(runs)}};
    if (!level.chart.empty()) l["chart"] = level.chart;
    levels.push_back(std::move(l));
  }
  nlohmann::json out = {{"problems", report.problems},       {"levelUps", report.levelUps},
                        {"stageLabels", report.stageLabels}, {"levels", std::move(levels)},
                        {"seconds", Rounded(report.wallSeconds, 1000)}};
  return out.dump(2) + "\n";
}

int CheckerExitCode(const CheckReport& report) { return report.problems.empty() ? 0 : 1; }

int RunChecker(const CheckerOptions& options) {
  CheckReport report = CheckLevels(options);
  // Problems go to stderr and the report to stdout, so JSON redirected to a file is not mixed with
  // messages.
  for (const std::string& m : report.problems) std::fprintf(stderr, "%s\n", m.c_str());
  const std::string text = options.json ? CheckReportJson(report) : FormatCheckTable(report);
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  return CheckerExitCode(report);
}

}  // namespace app
