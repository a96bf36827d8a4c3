// A recording kept from an earlier build of the game replays to the very
// state that build reached: the same level results, stored values and, every
// two seconds of the run, the same place along the track, shift, progress
// and coins. Each fixture folder holds the input (run.txt) and the state
// that build wrote down (expected.txt); replay_two_levels also holds the
// two level files and the tuning both were made with. Whatever is drawn
// between physics steps, however the engine caches its work and whenever
// the level behind the menu is built, nothing a player can win or lose may
// move. The recordings:
//   replay_two_levels     the good bot over the first two levels
//   replay_start_at_once  START tapped as early as the menu takes it (down
//                         on the third frame, up on the fourth), while the
//                         level still comes out of the sky; steered to a win
//                         (replay_two_levels' input with START moved there
//                         and every later event 31 frames earlier)
//
// After a change that rightly alters play, make a new recording with
//   runner --headless --autoplay good --levels 2 --record run.txt
// on the fixture's assets; a failing run writes the state it reached to a
// file it names, which then becomes expected.txt.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/child_process_fixture.h"
#include "app/options.h"
#include "app/play_session.h"
#include "content/game_scene/game_scene.h"
#include "dev/input_recording.h"
#include "game/game_manager.h"
#include "heroine/player_controller.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/engine.h"
#include "platform/store/key_value_store.h"
#include "source_tree.h"

namespace app {
namespace {

std::string FixturesDir() { return ::test::SourceDir() + "/tests/app/fixtures"; }
std::string AssetsDir() { return FixturesDir() + "/replay_two_levels"; }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Format(const char* format, auto... values) {
  char line[256];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

// The state of the replayed run as text, every number with all its digits.
std::string ReplayState(const std::string& fixture) {
  game::RecordingReadResult read = game::ReadInputRecording(fixture + "/run.txt");
  if (!read.recording) return "unreadable recording: " + read.error;
  Options o;
  o.replay = fixture + "/run.txt";
  o.seed = read.recording->seed;
  const uint64_t frames = read.recording->lastFrame;
  const std::vector<std::pair<std::string, int>> store = read.recording->store;

  auto engine = std::make_unique<platform::Engine>(
      std::make_unique<platform::HeadlessBackend>(1.0f / 60.0f, o.width, o.height));
  engine->SetStore(std::make_unique<platform::MemoryStore>());
  engine->GetScene().SetSeed(o.seed);
  for (const auto& [k, v] : store) engine->Store().SetInt(k, v);
  content::GameSceneOptions scene;
  scene.assetsDir = AssetsDir();
  content::BuildGameScene(*engine, scene);
  PlaySession session(o, std::move(read.recording));
  std::string error;
  if (!session.Attach(*engine, error)) return "cannot attach: " + error;

  std::string out;
  for (uint64_t f = 1; f <= frames; ++f) {
    if (!engine->Step()) break;
    if (f % 120 != 0) continue;
    game::GameManager* gm = game::GameManager::Current();
    game::PlayerController* her = gm ? gm->PlayerController() : nullptr;
    if (!her) continue;
    const platform::Vec3 p = her->Node().Position();
    out += Format("frame %llu: status %d pc %.9g shift %.9g progress %.9g coins %d at %.6g %.6g %.6g\n",
                  static_cast<unsigned long long>(f), static_cast<int>(her->Status()), her->CurrentTrackPc(),
                  her->ShiftUnits(), her->Progress(), her->CollectedCoins(), p.x, p.y, p.z);
  }
  for (const game::LevelResult& r : session.Results())
    out += game::FormatLevelResult(r) + Format(" (%.9g s, progress %.9g)\n", r.seconds, r.progress);
  out += FormatProgressValues(ProgressValues(engine->Store())) + "\n";
  session.Finish(error);
  return out;
}

}  // namespace

TEST(ReplayFixture, AnOldRecordingReplaysToTheStateItReachedThen) {
  for (const char* name : {"replay_two_levels", "replay_start_at_once"}) {
    SCOPED_TRACE(name);
    const std::string fixture = FixturesDir() + "/" + name;
    const std::string expected = ReadAll(fixture + "/expected.txt");
    ASSERT_FALSE(expected.empty()) << fixture << "/expected.txt is missing";
    const std::string actual = ReplayState(fixture);
    if (actual == expected) continue;
    const std::string written =
        (std::filesystem::temp_directory_path() / (std::string(name) + "_actual.txt")).string();
    std::ofstream(written) << actual;
    ADD_FAILURE() << "the replay ended elsewhere; its state is in " << written << " (diff it with expected.txt)";
  }
}

}  // namespace app
