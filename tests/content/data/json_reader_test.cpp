// Designer-facing messages: each names the file, the JSON path and what was
// expected, and reading goes on past the first problem.
#include <gtest/gtest.h>

#include "content/data/json_reader.h"

using content::DataErrors;
using content::JsonReader;

// Five faults sit in one document and all must come out. The messages are compared as a whole
// list, so their order counts too: it is the order of the calls below, which is why the unknown
// key, looked for last, ends the list.
TEST(JsonReader, ReportsEveryProblemWithFileAndPath) {
  auto json = nlohmann::json::parse(R"({
    "track": {"roadWidth": "wide", "pathHeight": 9, "points": [[0,0,0], [1,2]]},
    "theme": "lava", "speeed": 3
  })");
  DataErrors errors;
  JsonReader root(json, "level03.json", "", errors);
  auto track = root.Object("track", true);
  ASSERT_TRUE(track);
  EXPECT_FLOAT_EQ(track->Number("roadWidth", 2, 0.5f, 10), 2.0f);
  // A value out of range gives the fallback and is not clamped: 9 against 0 to 5 reads as 0.5, not
  // 5.
  EXPECT_FLOAT_EQ(track->Number("pathHeight", 0.5f, 0, 5), 0.5f);
  EXPECT_FLOAT_EQ(track->Number("startShift", 0.03f, 0, 1), 0.03f);  // optional, absent: quiet
  track->Number("length", 0, 0, 1, /*required=*/true);
  root.Choice("theme", {"meadow", "beach"}, "meadow");
  // Both keys the root may hold are listed, so "speeed" is the one left to report.
  root.RejectUnknownKeys({"track", "theme"});
  const std::vector<std::string> expected = {
      "level03.json: track.roadWidth: expected a number from 0.5 to 10, found a string",
      "level03.json: track.pathHeight: expected a number from 0 to 5, found 9",
      "level03.json: track.length: missing (expected a number from 0 to 1)",
      "level03.json: theme: unknown value \"lava\" (expected one of \"meadow\", \"beach\")",
      "level03.json: speeed: unknown field",
  };
  EXPECT_EQ(errors.messages, expected);
}

// Indexes count from 0. The first item's 0.1 is in range and adds nothing, so the single message
// must name items[1].
TEST(JsonReader, ArraysCarryIndexesAndSyntaxErrorsCarryLines) {
  auto json = nlohmann::json::parse(R"({"items": [{"at": 0.1}, {"at": 2}]})");
  DataErrors errors;
  JsonReader root(json, "a.json", "", errors);
  for (auto& item : root.Array("items")) item.Number("at", 0, 0, 1, true);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "a.json: items[1].at: expected a number from 0 to 1, found 2");

  DataErrors syntax;
  EXPECT_FALSE(content::ParseJsonText("{\n  \"a\": 1,\n  \"b\": }\n", "b.json", syntax));
  ASSERT_EQ(syntax.messages.size(), 1u);
  EXPECT_NE(syntax.messages[0].find("b.json: line 3, column"), std::string::npos) << syntax.messages[0];
}

TEST(JsonReader, ColoursInBothSpellings) {
  auto json = nlohmann::json::parse(R"({"a": "#ff8000", "b": [0, 0.5, 1], "c": [2, 0, 0]})");
  DataErrors errors;
  JsonReader r(json, "c.json", "", errors);
  // Hex digits are divided by 255, so 0x80 gives 128 / 255, about 0.502, while the array form is
  // taken as it stands.
  EXPECT_EQ(r.Colour("a", {}), platform::Rgba(1, 128 / 255.0f, 0));
  EXPECT_EQ(r.Colour("b", {}), platform::Rgba(0, 0.5f, 1));
  r.Colour("c", {});
  // One message for the 2 in "c" also shows that "a" and "b" were read without complaint.
  EXPECT_EQ(errors.messages.size(), 1u);
}

// A number no double can hold is well-formed JSON that the parser refuses
// by throwing: reported like any bad value, by file and path, in every kind
// of file the game reads (they all come through ParseJsonText).
TEST(JsonReader, ANumberTooLargeForADoubleIsReportedByItsPath) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {R"({"track": {"points": [[0,0,0],[0,1e999,60]]}})", "f.json: track.points[1][1]: the number 1e999 is too large"},
      {R"({"levels": ["a.json", -1e999]})", "f.json: levels[1]: the number -1e999 is too large"},
      {R"({"PlayerSpeed": 1E400, "LevelUps": [1, 2]})", "f.json: PlayerSpeed: the number 1E400 is too large"},
      {R"([1e999])", "f.json: [0]: the number 1e999 is too large"},
      {R"(1e999)", "f.json: (top level): the number 1e999 is too large"},
      {"{\n  \"a\": {\"b\": [{}, {\"c\": 2e308}]}\n}", "f.json: a.b[1].c: the number 2e308 is too large"},
  };
  for (const auto& c : cases) {
    DataErrors errors;
    EXPECT_FALSE(content::ParseJsonText(c.text, "f.json", errors)) << c.text;
    ASSERT_EQ(errors.messages.size(), 1u) << c.text;
    // rfind from position 0 tests for a prefix, so the message may go on after the part given
    // here. The number is quoted as the file spells it, 1E400 with its capital E.
    EXPECT_EQ(errors.messages[0].rfind(c.message, 0), 0u) << errors.messages[0];
  }
}
