// Unattended and recorded runs of the game: a bot's run recorded and
// replayed in a fresh engine ends the same way (each level's outcome, time,
// stage, progress and coins, and the stored values); a malformed replay
// file is refused naming file and line; the play command without a display
// lets the good bot play headless and prints a line per level; --autoplay
// takes a skill and refuses an unknown one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/child_process_fixture.h"
#include "app/options.h"
#include "app/play_session.h"
#include "content/game_scene/game_scene.h"
#include "dev/autoplay_bot.h"
#include "heroine/player_controller.h"
#include "game/game_manager.h"
#include "game/level_management.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/store/key_value_store.h"
#include "source_tree.h"

namespace app {
namespace {

using test::ChildEnv;
using test::RunChild;
using test::RunnerPath;

// Checks at two levels that a run of the game can be reproduced. Play steps a headless engine
// inside the test under a PlaySession and returns an EndState, so a recorded run and its replay
// can be compared value by value; other tests start the runner as a child and check its output and
// exit code. The recording file links the two runs, carrying the seed, the starting stored values
// and the input. The remaining tests cover the autoplay options and the text form of stored
// progress.
const ChildEnv kNoDisplay{.set = {}, .unset = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}};

std::string AssetsDir() { return ::test::ShippedAssetsDir(); }

// Values copied out of a run so that they outlast its engine and two runs can be compared
// afterwards. frames counts the steps that returned true, so the step that ends the run is not in
// it.
struct EndState {
  std::vector<game::LevelResult> levels;
  std::vector<std::pair<std::string, int>> store;
  int frames = 0;
  float herShift = 0;
  int herCoins = 0;
};

// The game in a headless engine with a session, as the executable runs it,
// until the scene quits or `maxFrames` have run.
EndState Play(const Options& o, std::optional<game::InputRecording> replay, int maxFrames,
              std::vector<std::pair<std::string, int>> startStore = {}) {
  EndState end;
  auto engine = std::make_unique<platform::Engine>(
      std::make_unique<platform::HeadlessBackend>(1.0f / 60.0f, o.width, o.height));
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  engine->GetScene().SetSeed(o.seed);
  for (const auto& [k, v] : startStore) engine->Store().SetInt(k, v);
  content::GameSceneOptions scene;
  scene.assetsDir = AssetsDir();
  content::BuildGameScene(*engine, scene);
  PlaySession session(o, std::move(replay));
  std::string error;
  EXPECT_TRUE(session.Attach(*engine, error)) << error;
  while (end.frames < maxFrames && engine->Step()) ++end.frames;
  end.levels = session.Results();
  // What is stored once the game has quit: a run that ended on its own has
  // quit already, a replay cut at its last frame quits here.
  engine->GetScene().Quit();
  end.store = ProgressValues(engine->Store());
  if (auto* gm = game::GameManager::Current(); gm && gm->PlayerController()) {
    end.herShift = gm->PlayerController()->ShiftUnits();
    end.herCoins = gm->PlayerController()->CollectedCoins();
  }
  EXPECT_TRUE(session.Finish(error)) << error;
  engine.reset();
  return end;
}

// The sizes are asserted first because the loop indexes both lists by the length of a. The raw
// fields are compared as well as the formatted line, so a difference that the text does not show
// is still caught.
void ExpectSameLevels(const std::vector<game::LevelResult>& a, const std::vector<game::LevelResult>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(game::FormatLevelResult(a[i]), game::FormatLevelResult(b[i]));
    EXPECT_EQ(a[i].outcome, b[i].outcome);
    EXPECT_DOUBLE_EQ(a[i].seconds, b[i].seconds);
    EXPECT_EQ(a[i].stage, b[i].stage);
    EXPECT_FLOAT_EQ(a[i].progress, b[i].progress);
    EXPECT_EQ(a[i].coins, b[i].coins);
  }
}

}  // namespace

TEST(PlaySession, ARecordedRunReplaysToTheSameEnd) {
  struct Case {
    AutoplaySkill skill;
    int levels;
    uint64_t seed;
  } cases[] = {{AutoplaySkill::Good, 2, 1}, {AutoplaySkill::Random, 1, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.skill));
    const std::string dir = test::MakeTempDir("record");
    Options rec;
    rec.autoplay = true;
    rec.autoplaySkill = c.skill;
    rec.levels = c.levels;
    rec.seed = c.seed;
    rec.record = dir + "/run.txt";
    // A player with some progress already: the recording carries it.
    const std::vector<std::pair<std::string, int>> before = {{"PassedLevelsCount", 2}, {"TotalCoinsCount", 40}};
    // The limit is 60 * 60 * 10 = 36000 frames of 1/60 s, ten minutes of game time, so a bot that
    // never finishes cannot hang the test.
    EndState recorded = Play(rec, std::nullopt, 60 * 60 * 10, before);
    ASSERT_EQ(recorded.levels.size(), static_cast<size_t>(c.levels));

    game::RecordingReadResult read = game::ReadInputRecording(rec.record);
    ASSERT_TRUE(read.recording) << read.error;
    EXPECT_TRUE(read.recording->complete);
    EXPECT_EQ(read.recording->seed, c.seed);
    EXPECT_EQ(read.recording->store, before);
    // Step returns false on the quitting frame, so Play leaves it out while the recording counts
    // it: 999 counted frames give a lastFrame of 1000.
    EXPECT_EQ(read.recording->lastFrame, static_cast<uint64_t>(recorded.frames) + 1)
        << "every frame that ran, the quitting one included";
    EXPECT_GT(read.recording->frames.size(), 10u);

    // The replay starts from the file alone: its seed, its screen, its stored values.
    Options play;
    play.replay = rec.record;
    play.seed = read.recording->seed;
    // Taken out before the recording is moved into Play, because the order in which arguments are
    // evaluated is not fixed and reading them in the call could find a moved-from recording. As a
    // limit, lastFrame leaves room for the quitting step.
    const uint64_t frames = read.recording->lastFrame;
    std::vector<std::pair<std::string, int>> store = read.recording->store;
    EndState replayed = Play(play, std::move(read.recording), static_cast<int>(frames), store);
    ExpectSameLevels(recorded.levels, replayed.levels);
    EXPECT_EQ(recorded.store, replayed.store);
    EXPECT_EQ(recorded.herCoins, replayed.herCoins);
    EXPECT_EQ(recorded.herShift, replayed.herShift);
    std::filesystem::remove_all(dir);
  }
}

TEST(PlaySession, TheCommandLineReplaysARecordingAndRefusesABrokenOne) {
  const std::string dir = test::MakeTempDir("replay_cli");
  const std::string file = dir + "/run.txt";
  test::ChildResult rec = RunChild({RunnerPath(), "--headless", "--autoplay", "careless", "--levels", "1", "--seed",
                                    "4", "--record", file},
                                   {}, std::chrono::seconds(200));
  ASSERT_EQ(rec.exitCode, 0) << rec.err;
  test::ChildResult rep = RunChild({RunnerPath(), "--headless", "--replay", file}, {}, std::chrono::seconds(200));
  ASSERT_EQ(rep.exitCode, 0) << rep.err;
  // The same level line and the same stored values, after the replay's own first line.
  const std::string firstLine = rep.out.substr(0, rep.out.find('\n') + 1);
  // A search by rfind from position 0 can match only at the start, so this is a starts-with test.
  EXPECT_EQ(firstLine.rfind("replay: " + file + ", ", 0), 0u) << rep.out;
  EXPECT_EQ(rep.out.substr(firstLine.size()), rec.out);
  EXPECT_NE(rec.out.find("level 1 \""), std::string::npos) << rec.out;
  EXPECT_NE(rec.out.find("\nstore: "), std::string::npos) << rec.out;

  // A damaged copy: the message names the file and the line.
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string broken = dir + "/broken.txt";
  std::ofstream(broken) << text.substr(0, text.find("dt ")) << "dt 1 0.016666668\n40 D 360 oops\n";
  test::ChildResult bad = RunChild({RunnerPath(), "--headless", "--replay", broken}, {});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_NE(bad.err.find("runner: --replay: " + broken + ":6: pointer event \"D\" needs two pixel coordinates"),
            std::string::npos)
      << bad.err;
  test::ChildResult missing = RunChild({RunnerPath(), "--headless", "--replay", dir + "/none.txt"}, {});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find(dir + "/none.txt: cannot be read"), std::string::npos) << missing.err;
  std::filesystem::remove_all(dir);
}

TEST(PlaySession, WithoutADisplayThePlayCommandLetsTheGoodBotPlayHeadless) {
  const std::string dir = test::MakeTempDir("nodisplay_play");
  // Neither --headless nor --autoplay is passed: both have to follow from the missing display
  // variables.
  test::ChildResult r = RunChild({RunnerPath(), "--levels", "2", "--data-dir", dir}, kNoDisplay, std::chrono::seconds(250));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("no display: running headless autoplay\n", 0), 0u) << r.out;
  // The checker's table: a header, a row per level played, the sum line.
  EXPECT_NE(r.out.find("\nlevel                finale skill"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2 levels, 2 runs, 0 problems"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" good      won "), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find("stopping after 10 s"), std::string::npos) << "it plays instead of idling:\n" << r.err;
}

TEST(PlaySession, AutoplayTakesASkillAndRefusesAnUnknownOne) {
  // The skill word is optional: when --autoplay comes last or is followed by another option, Good
  // applies and that option is still parsed.
  struct Case {
    std::vector<std::string> args;
    AutoplaySkill skill;
  } cases[] = {
      {{"--autoplay"}, AutoplaySkill::Good},
      {{"--autoplay", "--levels", "2"}, AutoplaySkill::Good},
      {{"--autoplay", "good"}, AutoplaySkill::Good},
      {{"--autoplay", "careless", "--seed", "3"}, AutoplaySkill::Careless},
      {{"--autoplay", "random"}, AutoplaySkill::Random},
  };
  for (const Case& c : cases) {
    ParseResult r = ParseOptions(c.args);
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->autoplay);
    EXPECT_EQ(r.options->autoplaySkill, c.skill) << c.args.size();
  }
  ParseResult bad = ParseOptions({"--autoplay", "expert"});
  EXPECT_FALSE(bad.options);
  EXPECT_EQ(bad.error, "--autoplay: unknown skill 'expert' (expected good, careless or random)");
  ParseResult both = ParseOptions({"--autoplay", "--replay", "run.txt"});
  EXPECT_FALSE(both.options);
  EXPECT_NE(both.error.find("cannot be used together"), std::string::npos);
  test::ChildResult child = RunChild({RunnerPath(), "--autoplay", "sloppy"}, {});
  // A bad command line exits with 2, whereas a replay file that cannot be used exits with 1.
  EXPECT_EQ(child.exitCode, 2);
  EXPECT_NE(child.err.find("--autoplay: unknown skill 'sloppy'"), std::string::npos) << child.err;
}

TEST(PlaySession, StoredProgressInOneLine) {
  EXPECT_EQ(FormatProgressValues({}), "store: empty");
  EXPECT_EQ(FormatProgressValues({{"PassedLevelsCount", 3}, {"TotalCoinsCount", 120}}),
            "store: PassedLevelsCount 3, TotalCoinsCount 120");
}

}  // namespace app
