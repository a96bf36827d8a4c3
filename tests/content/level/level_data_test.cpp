// Level files: a good one reads whole; broken ones are refused with messages
// that name the file, the JSON path and the problem.
#include <gtest/gtest.h>

#include "content/level/level_data.h"

using namespace content;

namespace {
std::optional<LevelData> Read(const std::string& text, DataErrors& errors) {
  auto json = ParseJsonText(text, "lv.json", errors);
  if (!json) return std::nullopt;
  return ReadLevel(*json, "lv.json", errors);
}
const char* kGood = R"({
  "name": "Meadow", "theme": "meadow",
  "track": {"points": [[0,0,0],[0,0,60],[10,2,120]], "roadWidth": 2.2, "pathHeight": 0.5, "startShift": 0.03},
  "blockers": [{"at": 0.4, "length": 12, "startVal": -1, "width": 1}],
  "scenery": [{"kind": "tree", "from": 0, "to": 1, "every": 14, "side": "both", "offset": [3, 9], "scale": [0.8, 1.3]},
              {"kind": "castle", "at": 0.99, "side": "left", "offset": 40, "motion": ""}]
})";
}  // namespace

TEST(LevelData, ReadsAGoodLevel) {
  DataErrors errors;
  auto level = Read(kGood, errors);
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_EQ(level->track.points.size(), 3u);
  EXPECT_FLOAT_EQ(level->track.roadWidth, 2.2f);
  ASSERT_EQ(level->blockers.size(), 1u);
  EXPECT_FLOAT_EQ(level->blockers[0].startVal, -1);
  ASSERT_EQ(level->scenery.size(), 2u);
  EXPECT_EQ(level->scenery[0].side, 0);
  EXPECT_FLOAT_EQ(level->scenery[0].offsetMax, 9);
  EXPECT_FLOAT_EQ(level->scenery[1].from, 0.99f);
}

TEST(LevelData, RefusesBrokenLevelsNamingTheProblem) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, )", "lv.json: line 1"},
      {R"({"name": "x"})", "lv.json: track: missing"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]], "roadWidth": 40}})", "lv.json: track.roadWidth: expected a number from 0.5 to 8, found 40"},
      {R"({"track": {"points": [[0,0,0],[0,0]]}})", "lv.json: track.points[1]: expected [x, height, z]"},
      {R"({"track": {"points": [[0,0,0],[0,0,20]]}})", "at least 50 m are needed"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, "scenery": [{"kind": "volcano", "at": 0.5}]})", "lv.json: scenery[0].kind: unknown value \"volcano\""},
      {R"({"track": {"points": [[0,0,0],[0,0,60]]}, "blockers": [{"at": 0.5, "startVal": 0.8, "width": 0.5}]})", "lv.json: blockers[0].width: startVal + width"},
      {R"({"track": {"points": [[0,0,0],[0,0,60]], "roadWidht": 2}})", "lv.json: track.roadWidht: unknown field"},
  };
  for (const auto& c : cases) {
    DataErrors errors;
    EXPECT_FALSE(Read(c.text, errors)) << c.text;
    EXPECT_NE(errors.Joined().find(c.message), std::string::npos) << "got: " << errors.Joined();
  }
}

TEST(LevelData, LevelListKeepsNamesInsideTheFolder) {
  DataErrors errors;
  auto list = ReadLevelList(nlohmann::json::parse(R"({"levels": ["a.json", "../etc/passwd", 3]})"), "levels.json", errors);
  EXPECT_EQ(list, std::vector<std::string>{"a.json"});
  EXPECT_EQ(errors.messages.size(), 2u);
}

TEST(LevelData, SeedComesFromTheFileOrTheName) {
  DataErrors errors;
  auto seeded = Read(R"({"name": "A", "seed": 42, "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  ASSERT_TRUE(seeded) << errors.Joined();
  EXPECT_EQ(seeded->seed, 42u);
  // Without one, the same name always gives the same seed, another name another.
  auto a1 = Read(R"({"name": "A", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  auto a2 = Read(R"({"name": "A", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  auto b = Read(R"({"name": "B", "track": {"points": [[0,0,0],[0,0,60]]}})", errors);
  ASSERT_TRUE(a1 && a2 && b) << errors.Joined();
  EXPECT_EQ(a1->seed, a2->seed);
  EXPECT_NE(a1->seed, b->seed);

  DataErrors bad;
  EXPECT_FALSE(Read(R"({"seed": -3, "track": {"points": [[0,0,0],[0,0,60]]}})", bad));
  EXPECT_NE(bad.Joined().find("lv.json: seed: expected a whole number"), std::string::npos) << bad.Joined();
}

TEST(LevelData, HillsAreScenery) {
  DataErrors errors;
  auto level = Read(R"({"track": {"points": [[0,0,0],[0,0,60]]},
                        "scenery": [{"kind": "hill", "from": 0, "to": 1, "every": 50, "offset": [40, 70], "scale": [2, 4]}]})",
                    errors);
  ASSERT_TRUE(level) << errors.Joined();
  EXPECT_EQ(level->scenery[0].kind, "hill");
}
