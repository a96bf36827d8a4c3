// The two tuning assets: the shipped files read cleanly and carry what the
// game needs (four ascending thresholds, four stage names, a speed that makes
// a level last 40 to 70 s), and every kind of mistake is reported with the
// file and JSON path while a playable value is used.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "content/tuning/tuning_reader.h"
#include "source_tree.h"

using content::DataErrors;

namespace {

using ::test::SourceDir;

// Returns only the filled settings and drops the reader's result, so a caller has to look at
// `errors` to learn whether the text was accepted. The text must be well-formed JSON, because
// parse throws before the reader runs.
game::DataGameMain ReadGame(const char* text, DataErrors& errors) {
  game::DataGameMain out;
  content::ReadDataGameMain(nlohmann::json::parse(text), "game.json", out, errors);
  return out;
}

// Track lengths the levels are built with (metres of track centre line).
constexpr float kShortestTrack = 300;
constexpr float kLongestTrack = 450;

}  // namespace

TEST(TuningDefaults, AFreshAssetHasTheDesignDefaults) {
  const game::DataGameMain d;
  EXPECT_FLOAT_EQ(d.PlayerSpeed(), 1);
  EXPECT_FLOAT_EQ(d.ShiftSensivity(), 0.01f);  // stored 1 (percent): a hundredth of the screen width
  // Only three thresholds, one fewer than the reader demands of a file. That is why a file with
  // absent or bad LevelUps is expected to end up with FallbackLevelUps() and not with this
  // default.
  EXPECT_EQ(d.LevelUps(), (std::vector<float>{10, 20, 30}));
  EXPECT_EQ(d.StatusLabels().front(), "DIRTY");
  EXPECT_EQ(d.StatusLabels().back(), "PRINCESS");
  const game::CameraSettings c;
  EXPECT_EQ(c.FollowCamPos(), (platform::Vec3{2, 3, -4}));
  EXPECT_EQ(c.FollowCamShift(), (platform::Vec2{1, 0}));
  EXPECT_FLOAT_EQ(c.FollowShiftSpeed(), 10);
  EXPECT_FLOAT_EQ(c.CinematicRotationSpeed(), 3);
}

TEST(TuningAssets, TheShippedGameTuningIsCleanAndPlayable) {
  DataErrors errors;
  auto settings = content::LoadDataGameMain(SourceDir() + "/assets/tuning/game.json", "assets/tuning/game.json", errors);
  // Stops here on an error, since a rejected value is replaced by a playable one and the checks
  // below would then judge the replacement, not the file.
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  ASSERT_EQ(settings->LevelUps().size(), 4u);
  // Starts at the second threshold and compares each with the one before it; two equal thresholds
  // fail as well.
  for (size_t i = 1; i < settings->LevelUps().size(); ++i) EXPECT_GT(settings->LevelUps()[i], settings->LevelUps()[i - 1]);
  EXPECT_EQ(settings->StatusLabels(), (std::vector<std::string>{"DIRTY", "SPORT", "LADY", "PRINCESS"}));
  // From the default start (3 % in) to the end of the track.
  const float shortest = kShortestTrack * (1 - 0.03f) / settings->PlayerSpeed();
  // The two limits together pin the speed. The runs are 300 * 0.97 = 291 m and 450 * 0.97 = 436.5
  // m, so 40 s at the least allows up to about 7.27 m/s and 70 s at the most needs about 6.24 m/s.
  // Changing a track length moves this window.
  const float longest = kLongestTrack * (1 - 0.03f) / settings->PlayerSpeed();
  EXPECT_GE(shortest, 40.0f);
  EXPECT_LE(longest, 70.0f);
  EXPECT_GT(settings->ShiftSensivity(), 0);
  EXPECT_GT(settings->HitStopLength(), 0);
}

TEST(TuningAssets, TheShippedCameraTuningIsClean) {
  DataErrors errors;
  auto camera =
      content::LoadCameraSettings(SourceDir() + "/assets/tuning/camera.json", "assets/tuning/camera.json", errors);
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  EXPECT_LT(camera->FollowCamPos().z, 0);  // behind the followed point
  EXPECT_GT(camera->FollowCamPos().y, 0);  // above it
  EXPECT_GT(camera->FollowShiftSpeed(), 0);
}

TEST(TuningReader, ReadsEveryFieldByItsPropertyName) {
  DataErrors errors;
  const game::DataGameMain d = ReadGame(R"({
    "PlayerSpeed": 7, "RotatingSpeed": 5, "BackRotatingSpeed": 8, "ShiftSpeed": 1.5, "ShiftMultiplier": 0.25,
    "ShiftSensivity": 2, "MaxMotionAngle": 25, "ShiftRotationLimit": 0.02, "ShiftRotationCf": 1.5,
    "LevelUps": [5, 15, 30, 50], "TransformationTime": 0.9, "RoomWalkTime": 0.4, "RoomTeleportTime": 0.6,
    "HitStopLength": 0.7, "StatusLabels": ["A", "B", "C", "D", "E"]})",
                                        errors);
  // An unknown field counts as an error, so an empty list also shows that the reader knows every
  // key spelled above.
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  EXPECT_FLOAT_EQ(d.PlayerSpeed(), 7);
  EXPECT_FLOAT_EQ(d.RotatingSpeed(), 5);
  EXPECT_FLOAT_EQ(d.BackRotatingSpeed(), 8);
  EXPECT_FLOAT_EQ(d.ShiftSpeed(), 1.5f);
  EXPECT_FLOAT_EQ(d.ShiftMultiplier(), 0.25f);
  // The file holds a percentage and the getter returns a fraction: 2 becomes 0.02.
  // ShiftRotationLimit below is not scaled and comes back as the 0.02 that was written.
  EXPECT_FLOAT_EQ(d.ShiftSensivity(), 0.02f);
  EXPECT_FLOAT_EQ(d.MaxMotionAngle(), 25);
  EXPECT_FLOAT_EQ(d.ShiftRotationLimit(), 0.02f);
  EXPECT_FLOAT_EQ(d.ShiftRotationCf(), 1.5f);
  EXPECT_EQ(d.LevelUps(), (std::vector<float>{5, 15, 30, 50}));
  EXPECT_FLOAT_EQ(d.TransformationTime(), 0.9f);
  EXPECT_FLOAT_EQ(d.RoomWalkTime(), 0.4f);
  EXPECT_FLOAT_EQ(d.RoomTeleportTime(), 0.6f);
  EXPECT_FLOAT_EQ(d.HitStopLength(), 0.7f);
  // Four names are the minimum, not the exact count: a fifth is kept without an error.
  EXPECT_EQ(d.StatusLabels().size(), 5u);

  game::CameraSettings c;
  content::ReadCameraSettings(nlohmann::json::parse(R"({"FollowCamPos": [0, 4, -6], "FollowCamShift": [0.5, 1],
    "FollowShiftSpeed": 6, "FollowRotationSpeed": 20, "CinematicShiftSpeed": 2, "CinematicRotationSpeed": 4})"),
                              "camera.json", c, errors);
  ASSERT_TRUE(errors.Empty()) << errors.Joined();
  EXPECT_EQ(c.FollowCamPos(), (platform::Vec3{0, 4, -6}));
  EXPECT_EQ(c.FollowCamShift(), (platform::Vec2{0.5f, 1}));
  EXPECT_FLOAT_EQ(c.FollowShiftSpeed(), 6);
  EXPECT_FLOAT_EQ(c.FollowRotationSpeed(), 20);
  EXPECT_FLOAT_EQ(c.CinematicShiftSpeed(), 2);
  EXPECT_FLOAT_EQ(c.CinematicRotationSpeed(), 4);
}

TEST(TuningReader, MistakesAreReportedWithFileAndPathAndAPlayableValueIsUsed) {
  struct Case {
    const char* json;
    const char* message;                 // one of the reported lines
    std::vector<float> levelUps;         // what the game gets
  };
  const std::vector<float> fallback = content::FallbackLevelUps();
  // Where LevelUps is sound, a mistake in another field must leave it as written. Where it is not,
  // the whole array is replaced, not just the bad entry: in [10, 30, 20, 40] entry 2 (20) is not
  // above entry 1 (30), and the game gets the fallback instead of a repaired list.
  const std::vector<Case> cases = {
      {R"({"LevelUps": [10, 20, 30, 40], "PlayerSpeeed": 3})", "game.json: PlayerSpeeed: unknown field", {10, 20, 30, 40}},
      {R"({"LevelUps": [10, 20, 30]})", "game.json: LevelUps: expected at least 4 thresholds (one per look stage), found 3",
       fallback},
      {R"({})", "game.json: LevelUps: missing (expected at least 4 ascending thresholds, one per look stage)", fallback},
      {R"({"LevelUps": [10, 30, 20, 40]})", "game.json: LevelUps[2]: expected a number greater than LevelUps[1] (30)",
       fallback},
      {R"({"LevelUps": [0, 10, 20, 30]})", "game.json: LevelUps[0]: expected a number greater than 0", fallback},
      {R"({"LevelUps": [10, "20", 30, 40]})", "game.json: LevelUps[1]: expected a number", fallback},
      {R"({"LevelUps": 40})", "game.json: LevelUps: expected an array of at least 4 numbers", fallback},
      {R"({"LevelUps": [10, 20, 30, 40], "ShiftSensivity": 0})",
       "game.json: ShiftSensivity: expected a number from 0.001 to 100, found 0", {10, 20, 30, 40}},
      {R"({"LevelUps": [10, 20, 30, 40], "HitStopLength": "long"})",
       "game.json: HitStopLength: expected a number from 0.001 to 10, found a string", {10, 20, 30, 40}},
      {R"({"LevelUps": [10, 20, 30, 40], "StatusLabels": ["DIRTY", "SPORT"]})",
       "game.json: StatusLabels: expected at least 4 stage names, found 2", {10, 20, 30, 40}},
      {R"({"LevelUps": [10, 20, 30, 40], "StatusLabels": ["DIRTY", "", "LADY", "PRINCESS"]})",
       "game.json: StatusLabels[1]: expected a stage name (a non-empty string)", {10, 20, 30, 40}},
      {R"([1, 2])", "game.json: (top level): expected an object of tuning values", fallback},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    DataErrors errors;
    game::DataGameMain d;
    // False means that something was reported, not that `d` is unusable; the checks below rely on
    // it being filled all the same.
    EXPECT_FALSE(content::ReadDataGameMain(nlohmann::json::parse(c.json), "game.json", d, errors));
    // Matches a complete line, so any change to the reader's wording has to be made in the table
    // too. Other lines may be reported beside it.
    EXPECT_NE(std::find(errors.messages.begin(), errors.messages.end(), c.message), errors.messages.end())
        << errors.Joined();
    EXPECT_EQ(d.LevelUps(), c.levelUps);
    EXPECT_EQ(d.StatusLabels().size(), 4u);  // bad names fall back to the defaults
    EXPECT_GT(d.ShiftSensivity(), 0);
    EXPECT_GT(d.HitStopLength(), 0);
  }
}

TEST(TuningReader, CameraMistakesKeepTheDefaults) {
  DataErrors errors;
  game::CameraSettings c;
  // Three mistakes in one object show that reading goes on after the first. The three camera
  // fields left out draw no message, unlike a left-out LevelUps.
  EXPECT_FALSE(content::ReadCameraSettings(
      nlohmann::json::parse(R"({"FollowCamPos": [0, 4], "FollowCamShift": [1, 2, 3], "FollowShiftSpeed": -2})"),
      "camera.json", c, errors));
  const std::vector<std::string> expected = {
      "camera.json: FollowCamPos: expected [x, y, z] with numbers from -100 to 100",
      "camera.json: FollowCamShift: expected [x, y] with two numbers from -100 to 100",
      "camera.json: FollowShiftSpeed: expected a number from 0 to 1000, found -2",
  };
  // Compares the whole list, so an extra message or a different order fails too.
  EXPECT_EQ(errors.messages, expected);
  // The two numbers of the short array are not taken over: x stays 2 and does not become 0.
  EXPECT_EQ(c.FollowCamPos(), (platform::Vec3{2, 3, -4}));
  EXPECT_EQ(c.FollowCamShift(), (platform::Vec2{1, 0}));
  EXPECT_FLOAT_EQ(c.FollowShiftSpeed(), 10);
}

TEST(TuningReader, FilesThatCannotBeReadOrParsedAreNamedAsTheDesignerKnowsThem) {
  DataErrors errors;
  // The first argument is the path to open, the second the name used in messages.
  auto missing = content::LoadDataGameMain("/nonexistent/dir/game.json", "assets/tuning/game.json", errors);
  // Exactly one message: a file that cannot be opened must not also be blamed for having no
  // LevelUps. The assertion also guards the index below.
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], "assets/tuning/game.json: cannot be opened");
  EXPECT_EQ(missing->LevelUps(), content::FallbackLevelUps());  // still playable

  const std::string path = ::testing::TempDir() + "broken_camera.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens it. The doubled comma sits on the third line, which the message must name.
  std::ofstream(path) << "{\n  \"FollowCamPos\": [0, 4, -6],\n  \"FollowShiftSpeed\": 6,,\n}\n";
  DataErrors parseErrors;
  auto camera = content::LoadCameraSettings(path, "assets/tuning/camera.json", parseErrors);
  ASSERT_EQ(parseErrors.messages.size(), 1u);
  // rfind with position 0 tests for a prefix; the column is left open.
  EXPECT_EQ(parseErrors.messages[0].rfind("assets/tuning/camera.json: line 3, column ", 0), 0u) << parseErrors.messages[0];
  EXPECT_NE(parseErrors.messages[0].find("not valid JSON"), std::string::npos);
  EXPECT_EQ(camera->FollowCamPos(), (platform::Vec3{2, 3, -4}));
}
