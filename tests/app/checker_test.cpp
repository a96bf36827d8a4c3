// The level checker. The shipped levels are the designers' safety net: each
// one is clean, ends in a finale, is won by the good bot and, when it ends at
// the security post, lost by the careless one, within the length a level
// may have; the table has a row per level and skill. On a folder with
// malformed levels (bad JSON, a missing field, a value out of range, an
// unknown item, a finale missing its parts) it exits 1 naming file, JSON
// path and problem of each while the playable levels are still played, and
// its JSON parses; a chart is a real picture; the command line refuses what
// it does not know.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "app/checker.h"
#include "app/checker_chart.h"
#include "app/child_process_fixture.h"
#include "source_tree.h"

extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libdbus-1.so\n";
}

namespace app {
namespace {

namespace fs = std::filesystem;
using test::ChildEnv;
using test::RunChild;

std::string AssetsDir() { return ::test::ShippedAssetsDir(); }
std::string CheckerPath() { return LEVEL_CHECKER_EXE; }

// Keeps every library loaded so far loaded until the process ends, so the
// GL driver's start-up allocations stay attributable to it (see the
// suppressions above).
void PinLoadedLibraries() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}

const ChildEnv kEnv{.set = {{"RUNNER_ASSETS_DIR", AssetsDir()}}, .unset = {"DISPLAY", "WAYLAND_DISPLAY"}};

std::vector<std::string> ShippedNames() {
  std::vector<std::string> names;
  std::ifstream in(AssetsDir() + "/levels/levels.json");
  const nlohmann::json list = nlohmann::json::parse(in);
  for (const auto& file : list["levels"]) {
    std::ifstream level(AssetsDir() + "/levels/" + file.get<std::string>());
    names.push_back(nlohmann::json::parse(level)["name"].get<std::string>());
  }
  return names;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

nlohmann::json ShippedLevel(const std::string& file) {
  std::ifstream in(AssetsDir() + "/levels/" + file);
  return nlohmann::json::parse(in);
}

// A folder with one clean level, five broken ones and one that plays with
// a broken item left out.
std::string MalformedFolder() {
  const fs::path dir = test::MakeTempDir("checker-levels");
  nlohmann::json good = ShippedLevel("01_meadow_morning.json");
  good["name"] = "Good Road";
  Write(dir / "good.json", good.dump(1));
  Write(dir / "bad_json.json", "{\n  \"name\": \"Broken\",\n  \"track\": {\"points\": [[0, 0, 0], [0, 0, 50]\n}\n");
  nlohmann::json missing = good;
  missing["name"] = "No Track";
  missing.erase("track");
  Write(dir / "missing_field.json", missing.dump(1));
  nlohmann::json range = good;
  range["name"] = "Too Narrow";
  range["track"]["roadWidth"] = -3;
  Write(dir / "out_of_range.json", range.dump(1));
  nlohmann::json item = good;
  item["name"] = "Banana Road";
  item["items"].insert(item["items"].begin() + 1,
                      nlohmann::json::object({{"kind", "banana"}, {"at", 0.2}, {"lane", "left"}}));
  Write(dir / "unknown_item.json", item.dump(1));
  nlohmann::json finale = good;
  finale["name"] = "Nowhere";
  finale["finale"] = nlohmann::json::object({{"fromEnd", 3}});
  Write(dir / "finale_without_kind.json", finale.dump(1));
  // A number no double holds: the parser throws; the checker must report it.
  std::string huge = good.dump(1);
  huge.replace(huge.find("\"roadWidth\": ") + 13, 1, "1e999, \"x\": 2");
  Write(dir / "huge_number.json", huge);
  nlohmann::json bare = good;  // nothing to collect: she reaches the post in her first look
  bare["name"] = "Bare Road";
  bare["items"] = nlohmann::json::array();
  bare.erase("doors");
  bare.erase("rooms");
  Write(dir / "bare.json", bare.dump(1));
  Write(dir / "levels.json",
        R"({"levels": ["good.json", "bad_json.json", "missing_field.json", "out_of_range.json", "unknown_item.json",
                       "finale_without_kind.json", "huge_number.json", "bare.json"]})");
  return dir.string();
}

// Rows of the table: lines that start with a level name and name a skill.
int RowsFor(const std::string& table, const std::string& level, const std::string& skill) {
  std::istringstream in(table);
  int rows = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(level.substr(0, 20), 0) != 0) continue;
    std::istringstream words(line.substr(std::min<size_t>(line.size(), 21)));
    std::string finale, first;
    words >> finale >> first;
    if (first == skill) ++rows;
  }
  return rows;
}

// A level lasts this long from the start of the run to its finale, seconds.
constexpr double kShortestRunS = 40, kLongestRunS = 70;

TEST(Checker, EveryShippedLevelIsCleanWonByTheGoodBotAndLostAtThePostByTheCarelessOne) {
  CheckerOptions o;
  o.assetsDir = AssetsDir();
  o.skills = {game::BotSkill::Good, game::BotSkill::Careless};
  const CheckReport report = CheckLevels(o);
  for (const std::string& p : report.problems) ADD_FAILURE() << p;
  const std::vector<std::string> names = ShippedNames();
  ASSERT_EQ(report.levels.size(), names.size()) << "a listed level did not load";

  std::set<content::FinaleKind> kinds;
  for (const LevelCheck& level : report.levels) {
    SCOPED_TRACE(level.file);
    kinds.insert(level.finale);
    EXPECT_NE(level.finale, content::FinaleKind::None) << "every level ends in a finale";
    ASSERT_EQ(level.runs.size(), 2u);
    const SkillRun& good = level.runs[0];
    const SkillRun& careless = level.runs[1];
    EXPECT_EQ(RunOutcomeText(good), "won");
    EXPECT_GE(good.finaleSeconds, kShortestRunS);
    EXPECT_LE(good.finaleSeconds, kLongestRunS);
    EXPECT_TRUE(good.logErrors.empty()) << good.logErrors.front();
    if (level.finale == content::FinaleKind::SecurityPost) {
      EXPECT_EQ(good.finaleStage, game::OrlennaStage::FinalView);
      EXPECT_EQ(RunOutcomeText(careless), "failed") << "the careless bot must not get past the guards";
    } else {
      EXPECT_EQ(RunOutcomeText(careless), "won");  // a coach ride always ends with the prince
      EXPECT_GE(good.multiplier, careless.multiplier);
    }
  }
  EXPECT_EQ(kinds, (std::set<content::FinaleKind>{content::FinaleKind::SecurityPost, content::FinaleKind::Coach}));

  const std::string table = FormatCheckTable(report);
  for (const std::string& name : names)
    for (const char* skill : {"good", "careless"}) EXPECT_EQ(RowsFor(table, name, skill), 1) << name << " " << skill << "\n" << table;
  EXPECT_NE(table.find(std::to_string(names.size()) + " levels, " + std::to_string(names.size() * 2) + " runs, 0 problems"),
            std::string::npos)
      << table;
}

TEST(Checker, MalformedLevelsAreNamedAndTheGoodOnesStillPlayed) {
  const std::string dir = MalformedFolder();
  test::ChildResult r = RunChild({CheckerPath(),
                                  "--json", "--levels-dir", dir},
                                 kEnv, std::chrono::seconds(200));
  EXPECT_EQ(r.exitCode, 1) << r.err;
  struct Expected {
    const char* file;
    const char* path;
    const char* problem;
  };
  const Expected expected[] = {
      {"bad_json.json", "line 4, column 1", "not valid JSON"},
      {"missing_field.json", "track", "missing"},
      {"out_of_range.json", "track.roadWidth", "expected a number from"},
      {"unknown_item.json", "items[1].kind", "unknown item \"banana\""},
      {"finale_without_kind.json", "finale.kind", "missing: the finale needs its kind"},
      {"huge_number.json", "track.roadWidth", "the number 1e999 is too large"},
  };
  EXPECT_NE(r.err.find(dir + "/bare.json: cannot be won: no bot won its finale"), std::string::npos) << r.err;
  for (const Expected& e : expected) {
    const std::string head = dir + "/" + e.file + ": " + e.path + ": ";
    const size_t at = r.err.find(head);
    ASSERT_NE(at, std::string::npos) << head << "\n" << r.err;
    EXPECT_NE(r.err.substr(at, r.err.find('\n', at) - at).find(e.problem), std::string::npos) << r.err;
  }

  const nlohmann::json report = nlohmann::json::parse(r.out);  // throws (and fails) when it is not JSON
  EXPECT_EQ(report["problems"].size(), 13u) << report["problems"].dump(1);
  ASSERT_EQ(report["levels"].size(), 3u);
  EXPECT_EQ(report["levels"][0]["name"], "Good Road");
  EXPECT_EQ(report["levels"][1]["name"], "Banana Road");  // its broken item is left out; it still plays
  EXPECT_EQ(report["levels"][2]["name"], "Bare Road");
  for (const auto& level : report["levels"]) {
    ASSERT_EQ(level["runs"].size(), 3u);
    std::set<std::string> skills;
    for (const auto& run : level["runs"]) {
      skills.insert(run["skill"].get<std::string>());
      EXPECT_TRUE(run["ended"].get<bool>());
      EXPECT_GT(run["secondsToEnd"].get<double>(), 10.0);
      // Both end in the first level's finale, the security post.
      EXPECT_EQ(level["finale"], "securityPost");
      EXPECT_TRUE(run["multiplier"].is_null());
      EXPECT_TRUE(run["doors"].is_array());
      EXPECT_GE(run["progress"].get<double>(), 0.0);
      EXPECT_LE(run["progress"].get<double>(), 1.0);
    }
    EXPECT_EQ(skills, (std::set<std::string>{"good", "careless", "random"}));
  }
  EXPECT_EQ(report["levelUps"].size(), 4u);
}

TEST(Checker, ChartIsAPictureOfEachSkillsRun) {
  std::string why;
  {
    std::unique_ptr<ChartRenderer> gl = ChartRenderer::Open(why);
    if (!gl) GTEST_SKIP() << why;
    PinLoadedLibraries();  // while the driver is loaded
  }
  const fs::path dir = test::MakeTempDir("checker-chart");
  nlohmann::json good = ShippedLevel("01_meadow_morning.json");
  Write(dir / "meadow.json", good.dump());
  Write(dir / "levels.json", R"({"levels": ["meadow.json"]})");
  CheckerOptions o;
  o.assetsDir = AssetsDir();
  o.levelsDir = dir.string();
  o.chartDir = (dir / "charts").string();
  o.skills = {game::BotSkill::Good, game::BotSkill::Careless};
  CheckReport report = CheckLevels(o);
  EXPECT_TRUE(report.problems.empty()) << report.problems.front();
  ASSERT_EQ(report.levels.size(), 1u);
  const std::string png = (dir / "charts" / "meadow.png").string();
  EXPECT_EQ(report.levels[0].chart, png);
  ASSERT_FALSE(report.levels[0].runs[0].samples.empty());

  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &w, &h, &n, 4);
  ASSERT_NE(pixels, nullptr) << png;
  EXPECT_EQ(w, ChartRenderer::WIDTH_PX);
  EXPECT_EQ(h, ChartRenderer::HEIGHT_PX);
  // Not blank: the paper, the white plot, ink, and the two runs' colours.
  std::set<uint32_t> colours;
  int green = 0, orange = 0;
  for (int i = 0; i < w * h; ++i) {
    const unsigned char* p = pixels + 4 * i;
    colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
    if (p[1] > 130 && p[0] < 80 && p[2] < 120) ++green;   // good: 0x23995A
    if (p[0] > 200 && p[1] > 100 && p[1] < 150 && p[2] < 60) ++orange;  // careless: 0xE5801A
  }
  stbi_image_free(pixels);
  EXPECT_GT(colours.size(), 50u);
  EXPECT_GT(green, 500);
  EXPECT_GT(orange, 500);
}

TEST(Checker, CommandLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {{}, ""},
      {{"--json", "--chart", "out", "--levels-dir", "lv", "--seed", "7", "--assets-dir", "a"}, ""},
      {{"--assets-dir"}, "--assets-dir: expected the assets folder"},
      {{"--chart"}, "--chart: expected a folder"},
      {{"--levels-dir", "--json"}, "--levels-dir: expected a folder"},
      {{"--seed", "x"}, "--seed: expected a non-negative integer"},
      {{"--fast"}, "--fast: unknown option"},
  };
  for (const Case& c : cases) {
    CheckerParse p = ParseCheckerOptions(c.args);
    if (std::string(c.error).empty()) {
      EXPECT_TRUE(p.options) << p.error;
    } else {
      EXPECT_FALSE(p.options);
      EXPECT_EQ(p.error.rfind(c.error, 0), 0u) << p.error;
    }
  }
  CheckerParse full = ParseCheckerOptions({"--json", "--chart", "out", "--levels-dir", "lv", "--seed", "7"});
  ASSERT_TRUE(full.options);
  EXPECT_TRUE(full.options->json);
  EXPECT_EQ(full.options->chartDir, "out");
  EXPECT_EQ(full.options->levelsDir, "lv");
  EXPECT_EQ(full.options->seed, 7u);

  test::ChildResult r =
      RunChild({CheckerPath(), "--bogus"}, kEnv);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("level_checker: --bogus: unknown option"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace app
